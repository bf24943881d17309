// A chess clock for a game against the engine: the player's time runs in real time, the
// engine's is charged with what its search took.
export class Clock {
    constructor(ms, increment, onTick, onFlag, humanColour) {
        this.left = {w : ms, b : ms};
        this.increment = increment;
        this.onTick = onTick;
        this.onFlag = onFlag;
        this.humanColour = humanColour;
        this.running = null;
        this.since = 0;
        this.timer = null;
    }

    start(colour) {
        this.running = colour;
        this.since = performance.now();
        clearInterval(this.timer);
        this.timer = setInterval(() => this.tick(), 100);
        this.onTick();
    }

    tick() {
        if (!this.running) return;
        const colour = this.running;
        if (colour === this.humanColour() && this.remaining(colour) <= 0) {
            this.left[colour] = 0;
            this.stop();
            this.onFlag(colour);
        }
        this.onTick();
    }

    remaining(colour) {
        const live = this.running === colour && colour === this.humanColour()
                         ? performance.now() - this.since
                         : 0;
        return this.left[colour] - live;
    }

    // The engine's search took ms: false when that was more than it had.
    spent(colour, ms) {
        this.left[colour] -= ms;
        return this.left[colour] > 0;
    }

    // A move was made by colour: its increment, and the other side's clock starts.
    moved(colour) {
        if (!this.running) return;
        if (colour === this.humanColour()) this.left[colour] = this.remaining(colour);
        this.left[colour] += this.increment;
        this.start(colour === 'w' ? 'b' : 'w');
    }

    stop() {
        clearInterval(this.timer);
        this.running = null;
        this.onTick();
    }

    goCommand() {
        const t = (c) => Math.max(1, Math.round(this.remaining(c)));
        return `go wtime ${t('w')} btime ${t('b')} winc ${this.increment} binc ${this.increment}`;
    }

    text(colour) {
        const ms = Math.max(0, this.remaining(colour));
        const s = Math.floor(ms / 1000);
        const m = Math.floor(s / 60);
        const tenths = ms < 10000 ? `.${Math.floor((ms % 1000) / 100)}` : '';
        return `${m}:${String(s % 60).padStart(2, '0')}${tenths}`;
    }
}
