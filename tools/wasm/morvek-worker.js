// The Web Worker that hosts one Morvek engine for morvek.mjs: the engine blocks while it
// waits for input, which a page's own thread must never do. Messages in: start, input, end,
// file; messages out: ready, failed, output, error, exit, file.
"use strict";

let engineModule = null;
let variant = null;
const input = {chunks: [], ended: false, waiter: null};
// what arrives before the engine has started
const early = [];

function wake() {
    const waiter = input.waiter;
    input.waiter = null;
    if (waiter) waiter();
}

function writeEngineFile(fileSystem, filePath, bytes) {
    const folder = filePath.slice(0, filePath.lastIndexOf("/"));
    if (folder !== "") fileSystem.mkdirTree(folder);
    fileSystem.writeFile(filePath, bytes);
}

function handle(message) {
    switch (message.type) {
    case "input":
        if (variant === "single") {
            input.chunks.push(message.bytes);
            wake();
        } else {
            engineModule.ccall("morvekInput", null, ["array", "number"],
                               [message.bytes, message.bytes.length]);
        }
        break;
    case "end":
        if (variant === "single") {
            input.ended = true;
            wake();
        } else {
            engineModule.ccall("morvekEndInput", null, [], []);
        }
        break;
    case "file":
        try {
            writeEngineFile(engineModule.FS, message.path, message.bytes);
            postMessage({type: "file", id: message.id});
        } catch (error) {
            postMessage({type: "file", id: message.id, message: String(error)});
        }
        break;
    }
}

function start(message) {
    variant = message.variant;
    const script = new URL(`morvek-${variant}.js`, message.folder).href;
    importScripts(script);
    const factory = variant === "single" ? self.MorvekSingle : self.MorvekThreaded;
    factory({
        arguments: message.arguments,
        // the files the arguments name, there before main runs
        preRun: [module => {
            for (const [filePath, bytes] of Object.entries(message.files ?? {}))
                writeEngineFile(module.FS, filePath, bytes);
        }],
        locateFile: file => new URL(file, message.folder).href,
        // the script the engine's own thread workers load
        mainScriptUrlOrBlob: script,
        hostInput: input,
        morvekPoolSize: message.poolSize,
        onEngineOutput: text => postMessage({type: "output", text}),
        print: line => postMessage({type: "output", text: `${line}\n`}),
        printErr: line => postMessage({type: "error", text: `${line}\n`}),
        onExit: code => postMessage({type: "exit", code}),
        onAbort: what => {
            postMessage({type: "error", text: `morvek: aborted: ${what}\n`});
            postMessage({type: "exit", code: 134});
        },
    }).then(
        module => {
            engineModule = module;
            for (const waiting of early.splice(0)) handle(waiting);
            postMessage({type: "ready"});
        },
        error => postMessage({type: "failed", message: String(error)}));
}

onmessage = ({data}) => {
    if (data.type === "start")
        start(data);
    else if (engineModule === null)
        early.push(data);
    else
        handle(data);
};
