// The page: one controller, the actions bound to the controls and keys, the views drawn from
// its state.
import {setAnalysing} from './analysis.js';
import {createBoard, renderBoard, renderEvalBar} from './board_view.js';
import {Controller} from './controller.js';
import {configureEngine, renderStrength, startEngine} from './engine_panel.js';
import {chooseGame, exportPgn, loadText} from './game_io.js';
import {renderMoves} from './moves_view.js';
import {
    renderClocks,
    renderGameList,
    renderLines,
    renderMessage,
    renderReview,
    renderStatus
} from './panel_views.js';
import {boardMove, followUp, goTo, newGame, resign, takeBack} from './play.js';
import {cancelReview, enterBetterLine, nextMistake, reviewGame, stepBetterLine} from './review.js';
import {bindSettings} from './settings.js';

const $ = (id) => document.getElementById(id);
// What the build put beside the page (a book, say); fetched while the engine starts.
const config = fetch('config.json').then((r) => r.json()).catch(() => ({}));

const ctl = new Controller();
ctl.config = config;

const actions = {
    goTo : (ply) => goTo(ctl, ply),
    step : (delta) => {
        if (ctl.state.variation)
            stepBetterLine(ctl, delta);
        else
            goTo(ctl, ctl.state.view + delta);
    },
    mistake : (step) => {
        const ply = nextMistake(
            ctl.state.game, ctl.state.variation ? ctl.state.variation.ply : ctl.state.view, step);
        if (ply !== null) goTo(ctl, ply);
    },
    betterLine : (ply, step) => enterBetterLine(ctl, ply, step),
    chooseGame : (index) => chooseGame(ctl, index),
};

const board = createBoard((from, to) => boardMove(ctl, from, to));

ctl.addView((state) => renderBoard(board, state));
ctl.addView(renderEvalBar);
ctl.addView((state) => renderMoves(state, actions));
ctl.addView(renderStatus);
ctl.addView(renderClocks);
ctl.addView(renderLines);
ctl.addView((state) => renderReview(state, actions));
ctl.addView((state) => renderGameList(state, actions));
ctl.addView(renderMessage);
ctl.addView((state) => ($('analyse').checked = state.analyse));

function bindTabs() {
    for (const tab of document.querySelectorAll('[role=tab]')) {
        tab.addEventListener('click', () => {
            for (const t of document.querySelectorAll('[role=tab]'))
                t.setAttribute('aria-selected', String(t === tab));
            for (const panel of document.querySelectorAll('.tab'))
                panel.hidden = panel.id !== `tab-${tab.dataset.tab}`;
        });
    }
}

// Keys: arrows step through the game (or the better line), Home/End go to its ends, and
// Shift with an arrow to the previous or next marked move. Not while typing in a field.
function onKey(event) {
    if (event.target.closest?.('input, textarea, select') || event.altKey || event.ctrlKey ||
        event.metaKey)
        return;
    const keys = {
        ArrowLeft : () => (event.shiftKey ? actions.mistake(-1) : actions.step(-1)),
        ArrowRight : () => (event.shiftKey ? actions.mistake(1) : actions.step(1)),
        Home : () => actions.goTo(0),
        End : () => actions.goTo(ctl.state.game.ply),
        f : () => flip(),
    };
    const fn = keys[event.key];
    if (!fn) return;
    event.preventDefault();
    fn();
}

function flip() { ctl.set({orientation : ctl.state.orientation === 'white' ? 'black' : 'white'}); }

function bind() {
    bindTabs();
    bindSettings(ctl, (name) => {
        if (name === 'timeMode') {
            $('movetime-row').hidden = ctl.settings.timeMode !== 'movetime';
            $('clock-row').hidden = ctl.settings.timeMode !== 'clock';
        }
        if (name === 'chess960') $('chess960-row').hidden = !ctl.settings.chess960;
        if (name === 'strength') renderStrength(ctl);
        if (name === 'multipv' && ctl.state.analyse) followUp(ctl);
        if ((name === 'threads' || name === 'hash') && ctl.engine)
            configureEngine(ctl).then(() => ctl.state.analyse && followUp(ctl));
    });
    $('first').onclick = () => actions.goTo(0);
    $('back').onclick = () => actions.step(-1);
    $('forward').onclick = () => actions.step(1);
    $('last').onclick = () => actions.goTo(ctl.state.game.ply);
    $('flip').onclick = flip;
    $('takeback').onclick = () => takeBack(ctl);
    $('new-game').onclick = () => newGame(ctl);
    $('resign').onclick = () => resign(ctl);
    $('chess960-random').onclick = () => {
        $('chess960-number').value = String(Math.floor(Math.random() * 960));
        $('chess960-number').dispatchEvent(new Event('change'));
    };
    $('analyse').onchange = () => setAnalysing(ctl, $('analyse').checked);
    $('load-game').onclick = () => loadText(ctl, $('game-input').value);
    $('review-game').onclick = () => reviewGame(ctl);
    $('review-cancel').onclick = () => cancelReview(ctl);
    $('previous-mistake').onclick = () => actions.mistake(-1);
    $('next-mistake').onclick = () => actions.mistake(1);
    $('export-pgn').onclick = () => exportPgn(ctl);
    document.addEventListener('keydown', onKey);
}

bind();
ctl.render();
// The offline copy is fetched once the engine has started, so as not to hold up its start.
startEngine(ctl, config)
    .then((engine) => {
        renderStrength(ctl);
        if (engine) followUp(ctl);
    })
    .finally(() => {
        if ('serviceWorker' in navigator && location.protocol !== 'file:') {
            navigator.serviceWorker.register('sw.js').catch(
                (e) => console.warn('No offline copy:', e.message));
        }
    });
