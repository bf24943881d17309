// The page's inputs, copied into the controller's settings whenever one changes: actions read
// the settings, never the inputs.
const FIELDS = {
    colour : 'colour',
    strength : 'strength',
    timeMode : 'time-mode',
    movetime : 'movetime',
    clockMinutes : 'clock-minutes',
    clockIncrement : 'clock-increment',
    chess960 : 'chess960',
    chess960Number : 'chess960-number',
    ownBook : 'own-book',
    promotion : 'promotion',
    multipv : 'multipv',
    reviewLimit : 'review-limit',
    reviewAmount : 'review-amount',
    threads : 'threads',
    hash : 'hash',
};

const read = (el) => (el.type === 'checkbox'                        ? el.checked
                      : el.type === 'number' || el.type === 'range' ? Number(el.value)
                                                                    : el.value);

// Calls onChange(name, value) after a setting has changed.
export function bindSettings(controller, onChange = () => {}) {
    for (const [name, id] of Object.entries(FIELDS)) {
        const el = document.getElementById(id);
        if (!el) continue;
        controller.settings[name] = read(el);
        const copy = () => {
            const value = read(el);
            if (controller.settings[name] === value) return;
            controller.settings[name] = value;
            onChange(name, value);
        };
        el.addEventListener('input', copy);
        el.addEventListener('change', copy);
    }
}

// Sets an input from the page's own code (a loaded Chess960 game ticks the box), and the
// setting with it.
export function setSetting(controller, name, value) {
    const el = document.getElementById(FIELDS[name]);
    if (el.type === 'checkbox')
        el.checked = Boolean(value);
    else
        el.value = String(value);
    controller.settings[name] = read(el);
}

// The choices of a select, as the engine allows them (threads, hash).
export function refreshSetting(controller, name) {
    controller.settings[name] = read(document.getElementById(FIELDS[name]));
}
