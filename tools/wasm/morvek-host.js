// What the two hosts of an engine share, morvek.mjs in Node and morvek-worker.js in a browser's
// Web Worker: the engine's standard input, its end and its files (those a mode's arguments name
// before main runs, and later ones), routed to the variant. A
// classic script, so that the worker can load it (importScripts) and Node can require it.
"use strict";

(function (exports) {
    // The host's side of one engine. The single-threaded build reads its input from the queue
    // (Module.hostInput: chunks, ended, and the waiter it sets while it waits); the threaded
    // build takes it through its exported functions. attach(module) once the engine runs.
    function writeEngineFile(fileSystem, filePath, bytes) {
        const folder = filePath.slice(0, filePath.lastIndexOf("/"));
        if (folder !== "") fileSystem.mkdirTree(folder);
        fileSystem.writeFile(filePath, bytes);
    }

    // The files a mode's arguments name ({path: bytes}), written before the engine's main
    // runs (a preRun hook): writeFile comes too late for a mode that opens its files at once.
    function startFiles(files) {
        return module => {
            for (const [filePath, bytes] of Object.entries(files ?? {}))
                writeEngineFile(module.FS, filePath, bytes);
        };
    }

    function engineInput(variant) {
        let module = null;
        const queue = {chunks: [], ended: false, waiter: null};
        const wake = () => {
            const waiter = queue.waiter;
            queue.waiter = null;
            if (waiter) waiter();
        };
        return {
            queue,
            attach(engineModule) {
                module = engineModule;
            },
            input(bytes) {
                if (variant === "single") {
                    queue.chunks.push(bytes);
                    wake();
                } else {
                    module.ccall("morvekInput", null, ["array", "number"], [bytes, bytes.length]);
                }
            },
            end() {
                if (variant === "single") {
                    queue.ended = true;
                    wake();
                } else {
                    module.ccall("morvekEndInput", null, [], []);
                }
            },
            // A file the engine can then open by its path; its folders are made.
            writeFile(filePath, bytes) {
                writeEngineFile(module.FS, filePath, bytes);
            },
        };
    }

    exports.engineInput = engineInput;
    exports.startFiles = startFiles;
})(typeof module === "object" && module.exports ? module.exports : (self.MorvekHost = {}));
