// Headless Chromium (the system's, never a downloaded one) and the page's server, for the
// browser test and the benchmarks.
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
export const pageDir = path.resolve(process.env.MORVEK_WEB_OUT || path.join(repo, 'build', 'web'));

// MORVEK_CHROMIUM, else the first of the usual names on PATH.
export function findChromium() {
    if (process.env.MORVEK_CHROMIUM) return process.env.MORVEK_CHROMIUM;
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
        try {
            return execFileSync('sh', [ '-c', `command -v ${name}` ], {encoding : 'utf8'}).trim();
        } catch {
            // not this one
        }
    }
    throw new Error('no chromium on PATH: install Debian\'s chromium or set MORVEK_CHROMIUM');
}

export async function launchBrowser() {
    const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'morvek-chromium-'));
    const args = [
        '--headless',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        `--user-data-dir=${userDataDir}`,
        '--window-size=1280,900',
    ];
    // Chromium's sandbox cannot start as root.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({
        executablePath : findChromium(),
        ignoreDefaultArgs : true,
        args,
        pipe : true,
        protocolTimeout : 120000,
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        fs.rmSync(userDataDir, {recursive : true, force : true});
    };
    return browser;
}

// Starts tools/serve_web.py on a free port; resolves with {url, stop}.
export function serve({isolation = true} = {}) {
    const args = [ path.join(repo, 'tools', 'serve_web.py'), '--port', '0', '--dir', pageDir ];
    if (!isolation) args.push('--no-isolation');
    const child = spawn('python3', args, {stdio : [ 'ignore', 'pipe', 'inherit' ]});
    return new Promise((resolve, reject) => {
        let text = '';
        const timer = setTimeout(() => reject(new Error('serve_web.py did not start')), 15000);
        child.on('exit', (code) => reject(new Error(`serve_web.py exited with ${code}`)));
        child.stdout.on('data', (chunk) => {
            text += chunk;
            const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
            if (!m) return;
            clearTimeout(timer);
            resolve({url : m[0], stop : () => child.kill()});
        });
    });
}

// The console errors and uncaught exceptions of a page, gathered as they come.
export function watchErrors(page, errors) {
    page.on('console', (msg) => {
        if (msg.type() === 'error') errors.push(`console: ${msg.text()}`);
    });
    page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
}
