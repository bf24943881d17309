// The page's one state and the phase it is in. Actions change the state through the
// controller; views only draw it. Each phase has a cancellation token: entering another phase
// cancels it (its engine search is stopped, its worker ended), so code that awaited something
// checks token.cancelled instead of comparing generations.
import {Game} from './game.js';

export const PHASES = [ 'idle', 'engine', 'analysing', 'reviewing' ];

export class Token {
    constructor(phase) {
        this.phase = phase;
        this.cancelled = false;
        this.cleanups = [];
    }

    // Runs fn when the phase ends (at once if it has ended).
    onCancel(fn) {
        if (this.cancelled)
            fn();
        else
            this.cleanups.push(fn);
    }

    cancel() {
        if (this.cancelled) return;
        this.cancelled = true;
        for (const fn of this.cleanups.splice(0)) fn();
    }
}

export class Controller {
    constructor() {
        this.state = {
            phase : 'idle',
            game : new Game(),
            view : 0,      // the ply shown
            mode : 'play', // play: against the engine; analysis: moves by hand
            human : 'w',
            orientation : 'white',
            analyse : false, // the player wants the shown position analysed
            lines : [],      // the analysis's lines of the shown position
            stats : null,
            review : null, // {done, total} while reviewing, {error} after a failed one
            clock : null,
            gameList : null, // the games of a pasted PGN with more than one
            message : null,  // {text, kind} about loading
        };
        this.settings = {};
        this.token = new Token('idle');
        this.views = [];
        this.engine = null;
        this.pending = false;
    }

    // Enters a phase: the running one is cancelled. Returns the new phase's token.
    enter(phase) {
        if (!PHASES.includes(phase)) throw new Error(`no phase ${phase}`);
        this.token.cancel();
        this.token = new Token(phase);
        this.state.phase = phase;
        this.render();
        return this.token;
    }

    // Back to idle from the phase a token belongs to, unless another has begun since.
    leave(token) {
        if (token !== this.token) return;
        this.enter('idle');
    }

    set(patch) {
        Object.assign(this.state, patch);
        this.render();
    }

    // Views are called with the state once per turn of the event loop, however many changes.
    addView(fn) { this.views.push(fn); }

    render() {
        if (this.pending) return;
        this.pending = true;
        queueMicrotask(() => {
            this.pending = false;
            for (const view of this.views) view(this.state, this);
        });
    }
}
