// Types of morvek.mjs: createMorvek() starts the engine and returns its UCI connection.

export interface MorvekOptions {
    /** true: the single-threaded engine; false: the threaded one. Default: the threaded one in
     * Node, and in a browser exactly when the page is crossOriginIsolated. */
    single?: boolean;
    /** Search threads to start workers for ahead (browser default hardwareConcurrency, Node 1).
     * It does not set the UCI option Threads. */
    threads?: number;
    /** The folder (URL in a browser, path in Node) of the engine's files, when it is not the
     * folder of morvek.mjs itself, as after bundling. */
    folder?: string | URL;
    /** Command-line words for a mode (["bench"], ["perft", "5"]) instead of the UCI loop. */
    arguments?: string[];
    /** Files ({path: bytes}) written into the engine's file system before its main runs, for a
     * mode whose arguments name them. */
    files?: Record<string, Uint8Array>;
}

export interface MorvekEngine {
    /** Which engine runs. */
    readonly variant: "threaded" | "single";
    /** Resolves with the exit status once the engine has ended (null when terminated). */
    readonly exited: Promise<number | null>;
    /** One UCI command; the line feed is added. */
    send(line: string): void;
    /** Raw input, as a GUI writes it to the engine's standard input. */
    write(data: string | Uint8Array): void;
    /** Ends the input, as a GUI closing the pipe: the engine stops an endless search and quits. */
    endInput(): void;
    /** Calls listener for each line of standard output, without its line feed; returns a
     * function that removes the listener. Lines written before the first listener wait for it. */
    onLine(listener: (line: string) => void): () => void;
    /** The same for standard error. */
    onErrorLine(listener: (line: string) => void): () => void;
    /** Writes a file the engine can then open by its path (a book for OwnBook, say). */
    writeFile(path: string, bytes: Uint8Array): Promise<void>;
    /** Ends the engine: at once in a browser; in Node ends its input and waits for it to quit. */
    terminate(): Promise<number | null> | void;
}

export function createMorvek(options?: MorvekOptions): Promise<MorvekEngine>;
export default createMorvek;
