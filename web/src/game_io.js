// Games in and out: a pasted FEN or PGN (a PGN of many games offers a list to choose from),
// and the game written back as PGN with its review.
import {configureEngine} from './engine_panel.js';
import {Game} from './game.js';
import {gameFromParsed, gameToPgn, readPgnGames} from './pgn.js';
import {followUp} from './play.js';
import {setSetting} from './settings.js';

const looksLikeFen = (text) =>
    /^[1-8pnbrqkPNBRQK]+(\/[1-8pnbrqkPNBRQK]+)+\s/.test(text + ' ') && !text.includes('[');

// Reads the pasted text: one game is loaded, several are listed. False when refused, with a
// message saying why; the game shown stays as it was.
export function loadText(ctl, text) {
    text = String(text).trim();
    try {
        if (!text) throw new Error('Paste a PGN or a FEN first');
        if (looksLikeFen(text)) {
            let game;
            try {
                game = new Game(text, ctl.settings.chess960);
            } catch (e) {
                throw new Error(`FEN: ${e.message}`);
            }
            return show(ctl, game);
        }
        const games = readPgnGames(text);
        if (!games.length) throw new Error('PGN: no tags and no moves found');
        if (games.length === 1) return show(ctl, gameFromParsed(games[0], ctl.settings.chess960));
        ctl.set({
            gameList : games.map((g, index) => summary(g, index)),
            message : {text : `${games.length} games: choose one`, kind : 'ok'},
        });
        ctl.parsedGames = games;
        return true;
    } catch (e) {
        ctl.set({message : {text : e.message, kind : 'error'}});
        return false;
    }
}

function summary(parsed, index) {
    const h = (k) => parsed.headers.get(k);
    let plies = 0;
    for (const _ of parsed.moves.mainlineNodes()) plies++;
    const opening = [
        h('ECO'), [ h('Opening'), h('Variation') ].filter(Boolean).join(': ')
    ].filter(Boolean).join(' ');
    return {
        index,
        text : `${index + 1}. ${h('White') || '?'} – ${h('Black') || '?'} ${h('Result') || '*'}` +
                   ` · ${Math.ceil(plies / 2)} moves${h('Event') ? ' · ' + h('Event') : ''}` +
                   `${opening ? ' · ' + opening : ''}`,
    };
}

// Loads a game of the list.
export function chooseGame(ctl, index) {
    const parsed = ctl.parsedGames?.[index];
    if (!parsed) return false;
    try {
        return show(ctl, gameFromParsed(parsed, ctl.settings.chess960));
    } catch (e) {
        ctl.set({message : {text : `Game ${index + 1}: ${e.message}`, kind : 'error'}});
        return false;
    }
}

function show(ctl, game) {
    const {state} = ctl;
    ctl.enter('idle');
    state.clock?.stop();
    state.clock = null;
    state.game = game;
    state.orientation = 'white';
    state.mode = 'analysis';
    state.view = game.ply;
    state.variation = null;
    state.lines = [];
    state.review = game.reviewed() ? {finished : true} : null;
    state.message = {text : `Loaded ${game.ply} moves`, kind : 'ok'};
    setSetting(ctl, 'chess960', game.chess960);
    document.getElementById('pgn-output').value = '';
    ctl.render();
    // The variant reaches the engine before the position does.
    configureEngine(ctl).then(() => followUp(ctl));
    return true;
}

export function exportPgn(ctl) {
    const text = gameToPgn(ctl.state.game);
    document.getElementById('pgn-output').value = text;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([ text ], {type : 'application/x-chess-pgn'}));
    link.download = 'morvek-game.pgn';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    return text;
}
