// The single-threaded build: main returns to JavaScript whenever the program waits for the
// host, and its last return may come back through a fiber switch, which drops the value. So
// the returns of main after the first call (which the runtime itself sees out) are watched
// here, and the one after which main is not suspended ends the program with its value as the
// exit status, as a native main's return does.
// It reaches into Emscripten's internals (Module["asm"], runtimeKeepaliveCounter) because no
// public hook sees main's later returns; checked with Debian's emscripten 3.1.6 only.
Module["preRun"] = [].concat(Module["preRun"] || [], function watchMain() {
    const main = Module["asm"]["main"];
    let called = false;
    Module["asm"]["main"] = function watchedMain(argc, argv) {
        const first = !called;
        called = true;
        const status = main(argc, argv);
        if (!first && !runtimeExited && Module["_morvekMainSuspended"]() === 0) {
            // nothing runs any more that could keep the runtime
            runtimeKeepaliveCounter = 0;
            try {
                exit(status);
            } catch (ending) {
                if (!(ending instanceof ExitStatus)) throw ending;
            }
        }
        return status;
    };
});
