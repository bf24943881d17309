// The Web Worker that hosts one Morvek engine for morvek.mjs: the engine blocks while it
// waits for input, which a page's own thread must never do. Messages in: start, input, end,
// file; messages out: ready, failed, output, error, exit, file.
"use strict";

let engineModule = null;
let input = null; // the host's side of the engine (morvek-host.js)
// what arrives before the engine has started
const early = [];

function handle(message) {
    switch (message.type) {
    case "input":
        input.input(message.bytes);
        break;
    case "end":
        input.end();
        break;
    case "file":
        try {
            input.writeFile(message.path, message.bytes);
            postMessage({type: "file", id: message.id});
        } catch (error) {
            postMessage({type: "file", id: message.id, message: String(error)});
        }
        break;
    }
}

function start(message) {
    const variant = message.variant;
    importScripts(new URL("morvek-host.js", message.folder).href);
    input = self.MorvekHost.engineInput(variant);
    const script = new URL(`morvek-${variant}.js`, message.folder).href;
    importScripts(script);
    const factory = variant === "single" ? self.MorvekSingle : self.MorvekThreaded;
    factory({
        arguments: message.arguments,
        // the files the arguments name, there before main runs
        preRun: [self.MorvekHost.startFiles(message.files)],
        locateFile: file => new URL(file, message.folder).href,
        // the script the engine's own thread workers load
        mainScriptUrlOrBlob: script,
        hostInput: input.queue,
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
            input.attach(module);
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
