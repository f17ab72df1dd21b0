// Enter in a page until the agent has the query (its 102 has arrived), three ways in one run,
// cycle by cycle in turn with the same query: the extension's Search control in Chromium through
// the real native messaging host, already running; the same browser's page handing the query with
// fetch() to a loopback HTTP bridge on the host's session; the plug-in's Search embed in the fake
// browser. Also the first connection (the host's start) on its own. Prints medians with their
// spread and the ratios against their targets; fails only when it cannot measure.
'use strict';
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const {spawn} = require('child_process');
const {openCase, writePage, servePage, searchEmbed, sourceDir} = require('../tests/browser/harness');
const {windowsPath, setAgentKey} = require('../tests/browser/agent_key');

const kWarmUpCycles = 3;
const kCycles = 30;
const kQuery = 'bench query';
const kBase = 'Handbook';  // of every side's page, so that none switches the agent away from another
const kBoundMs = 45000;
const kArrivalEvent = 'TARVIK_BRIDGE_BENCH_SEARCH';
const kTargets = {plugin: 2, fetch: 1};
const wineRun = process.env.BROWSER_TEST_WINE_RUN;
const binDir = process.env.BROWSER_TEST_BIN;
const workDir = process.env.BROWSER_TEST_WORK;

// The agent key for the run: the substitute agent on the sample bases, on the base Handbook, with
// the fetch page's origin listed. Answers how to put the key back and end the agent.
function setRunAgentKey(allowedOrigin) {
    return setAgentKey({
        ENGINE: `"${windowsPath(path.join(binDir, 'tarvik_agent.exe'))}"`,
        ActiveBase: kBase,
        DataRoot: windowsPath(path.join(sourceDir, 'demo/base')),
        ResultsPage: windowsPath(path.join(workDir, 'results.htm')),
        AllowedOrigins: allowedOrigin,
    });
}

// A Wine program of the bench whose standard output is read line by line.
function startProgram(name, args, env) {
    const child = spawn(wineRun, [path.join(binDir, name), ...args], {
        env: {...process.env, ...env},
        stdio: ['pipe', 'pipe', 'ignore'],
    });
    const waiting = [];
    const lines = [];
    readline.createInterface({input: child.stdout}).on('line', (text) => {
        const line = {text: text.replace(/\r$/, ''), at: process.hrtime.bigint()};
        if (waiting.length) waiting.shift()(line);
        else lines.push(line);
    });
    const exited = new Promise((resolve) => child.on('exit', resolve));
    return {
        send: (line) => child.stdin.write(line + '\n'),
        // The next line and when it was read; throws when the program ends or the bound passes.
        next: () => Promise.race([
            lines.length ? Promise.resolve(lines.shift()) : new Promise((resolve) => waiting.push(resolve)),
            exited.then((code) => Promise.reject(new Error(`${name} ended (${code})`))),
            new Promise((_, reject) => setTimeout(() => reject(new Error(`${name} said nothing`)), kBoundMs).unref()),
        ]),
        end: () => {
            child.stdin.end();
            return exited;
        },
    };
}

async function expectLine(program, text) {
    const line = await program.next();
    if (line.text !== text) throw new Error(`expected "${text}", got "${line.text}"`);
    return line;
}

const ms = (from, to) => Number(to - from) / 1e6;

function quantile(sorted, q) {
    const at = (sorted.length - 1) * q;
    const low = Math.floor(at);
    return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
}
function figures(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return {median: quantile(sorted, 0.5), p25: quantile(sorted, 0.25), p75: quantile(sorted, 0.75),
            min: sorted[0], max: sorted[sorted.length - 1]};
}
function printFigures(label, values) {
    const f = figures(values);
    console.log(`bridge_bench: ${label}: median ${f.median.toFixed(2)} ms (p25-p75 ${f.p25.toFixed(2)}-${
        f.p75.toFixed(2)}, min-max ${f.min.toFixed(2)}-${f.max.toFixed(2)}, n=${values.length})`);
    return f.median;
}

// One browser side: the query put in the page's line (the element that pickLine finds there),
// which gets the focus, then Enter until the agent has the query.
async function browserSide(page, plugin, pickLine) {
    await page.bringToFront();
    const line = await page.evaluateHandle(pickLine);
    await line.evaluate((element, query) => {
        element.value = query;
        element.focus();
    }, kQuery);
    await line.dispose();
    plugin.send('wait');
    const start = process.hrtime.bigint();
    await page.keyboard.press('Enter');
    return {time: ms(start, (await expectLine(plugin, 'arrived')).at)};
}

// The extension's Search control, in its shadow root; the fetch() page's own line.
const extensionLine = () =>
    document.querySelector('[data-tressel-control="search"]').shadowRoot.querySelector('.query');
const fetchPageLine = () => document.getElementById('query');

// The plug-in's embed: the query put in its line and Enter pressed in it by its own program.
// Answers both times: as seen here, and in the embed's program from Enter posted.
async function pluginSide(plugin) {
    const start = process.hrtime.bigint();
    plugin.send(`search ${kQuery}`);
    const line = await plugin.next();
    const [word, inProgram] = line.text.split(' ');
    if (word !== 'arrived' || !(Number(inProgram) >= 0)) throw new Error(`the plug-in's side answered "${line.text}"`);
    return {time: ms(start, line.at), inProgram: Number(inProgram)};
}

function fetchPageHtml(bridgeUrl) {
    return `<!DOCTYPE html><html><head><title>Loopback bridge</title></head><body>
<input id="query" size="60"><p id="answer"></p>
<script>
let id = 0;
document.getElementById('query').addEventListener('keydown', async (event) => {
    if (event.key !== 'Enter') return;
    const body = JSON.stringify({id: ++id, type: 'search', query: event.target.value});
    const answer = await fetch(${JSON.stringify(bridgeUrl)}, {method: 'POST', body});
    document.getElementById('answer').textContent = await answer.text();
});
</script></body></html>`;
}

async function main() {
    if (!wineRun || !binDir || !workDir) throw new Error('the BROWSER_TEST_* environment is not set');
    fs.rmSync(workDir, {recursive: true, force: true});
    fs.mkdirSync(workDir, {recursive: true});
    const cleanups = [];
    try {
        const bridge = startProgram('bridge_bench_http.exe', [], {});
        cleanups.push(() => bridge.end());
        const bridgePort = Number((await bridge.next()).text);
        if (!bridgePort) throw new Error('the loopback bridge gave no port');
        const fetchPage = await servePage(fetchPageHtml(`http://127.0.0.1:${bridgePort}/`));
        cleanups.push(() => fetchPage.close());
        const restoreKey = setRunAgentKey(new URL(fetchPage.url).origin);
        cleanups.push(restoreKey);

        // The plug-in's embed starts the agent from "ENGINE"; every later side finds it running.
        const plugin = startProgram('bridge_bench_plugin.exe', [kArrivalEvent, kBase], {TARVIK_AGENT_SEARCH_EVENT: kArrivalEvent});
        cleanups.push(() => {
            plugin.send('quit');
            return plugin.end();
        });
        const ready = await plugin.next();
        if (ready.text !== 'ready') throw new Error(`the plug-in's side did not start: ${ready.text}`);

        const run = await openCase('bridge_bench', {host: 'real', env: {TARVIK_AGENT_SEARCH_EVENT: kArrivalEvent}});
        cleanups.push(() => run.close());
        const started = () => document.querySelector('[data-tressel-control="search"]')?.dataset.started === 'started';
        const extensionUrl = writePage(run.caseDir, 'search.html',
                                       `<html><body><p>${searchEmbed(`width="640" height="66" ActiveBase="${kBase}"`)}</p></body></html>`);
        const firstStart = process.hrtime.bigint();
        const extensionPage = await run.openPage(extensionUrl);
        extensionPage.setDefaultTimeout(kBoundMs);
        await extensionPage.waitForFunction(started, {polling: 'mutation'});
        const firstConnection = ms(firstStart, process.hrtime.bigint());
        const againStart = process.hrtime.bigint();
        await extensionPage.reload();
        await extensionPage.waitForFunction(started, {polling: 'mutation'});
        const againConnection = ms(againStart, process.hrtime.bigint());
        const bridgePage = await run.openPage(fetchPage.url);

        const sides = {
            extension: () => browserSide(extensionPage, plugin, extensionLine),
            fetch: () => browserSide(bridgePage, plugin, fetchPageLine),
            plugin: () => pluginSide(plugin),
        };
        const names = Object.keys(sides);
        const times = {extension: [], fetch: [], plugin: []};
        const pluginInProgram = [];
        for (let cycle = 0; cycle < kWarmUpCycles + kCycles; ++cycle)
            for (let turn = 0; turn < names.length; ++turn) {
                const name = names[(cycle + turn) % names.length];
                // Each side starts with the agent done with the search before it.
                plugin.send('settle');
                await expectLine(plugin, 'settled');
                const {time, inProgram} = await sides[name]();
                if (cycle < kWarmUpCycles) continue;
                times[name].push(time);
                if (name === 'plugin') pluginInProgram.push(inProgram);
            }

        console.log(`bridge_bench: Enter in the page until the agent has the query "${kQuery}" (its 102 arrived), ` +
                    `${kCycles} cycles after ${kWarmUpCycles} warm-up cycles, the three sides in turn, ` +
                    `the order rotated each cycle`);
        console.log(`bridge_bench: first page of the extension, load until its control has started ` +
                    `(the host's start, hello, start request): ${firstConnection.toFixed(1)} ms`);
        console.log(`bridge_bench: the same page reloaded with the host running, load until started: ${
            againConnection.toFixed(1)} ms`);
        const medians = {
            extension: printFigures('extension: puppeteer Enter, content script, service worker, native host, ' +
                                    'mailbox and 102', times.extension),
            fetch: printFigures('fetch(): puppeteer Enter, page script, loopback HTTP POST to the bridge, host ' +
                                'session, mailbox and 102', times.fetch),
            plugin: printFigures('plug-in: line to the embed\'s program, Enter posted in the query line, ' +
                                 'control, mailbox and 102', times.plugin),
        };
        printFigures('plug-in, within its program: Enter posted in the query line, control, mailbox and 102',
                     pluginInProgram);
        for (const [other, target] of Object.entries(kTargets)) {
            const ratio = medians.extension / medians[other];
            console.log(`bridge_bench: extension / ${other} ${ratio.toFixed(2)} (target <= ${target}: ${
                ratio <= target ? 'met' : 'not met'})`);
        }
    } finally {
        for (const cleanup of cleanups.reverse()) {
            try {
                await cleanup();
            } catch (error) {
                console.log(`bridge_bench: cleanup: ${error.message}`);
            }
        }
    }
}

main().then(() => process.exit(0), (error) => {
    console.log(`bridge_bench: could not measure: ${error.stack || error.message}`);
    process.exit(1);
});
