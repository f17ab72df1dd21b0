// The scripted search in Chromium: Debian's headless Chromium with the unpacked extension and the
// real host registered in a profile of the demo's own opens the sample page, the Search box brings
// the agent up, a query is typed into the line and Enter pressed; once the agent has written its
// results page, that page is opened too. A PNG of each page is saved into OUT_DIR.
//   node demo/chromium_session.js EXTENSION_DIR HOST_WRAPPER OUT_DIR RESULTS_PAGE QUERY
// The wrapper runs tarvik_host.exe in the demo's prefix; RESULTS_PAGE is where the agent writes.
// Any failure prints one line "demo: Chromium: ..." and ends with status 1.
'use strict';
const fs = require('fs');
const path = require('path');
const {openCase, waitForControls, fileUrl, sourceDir} = require('../tests/browser/harness');

// The host, the agent and TRESSEL.OCX start under Wine on the first page: allow them their time.
const kBoundMs = 60000;

async function waitForFile(file, what) {
    const until = Date.now() + kBoundMs;
    while (!fs.existsSync(file)) {
        if (Date.now() > until) throw new Error(`${what} did not appear within ${kBoundMs / 1000} s`);
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

const firstLine = (error) => String((error && error.message) || error).split('\n')[0];

// Awaits one step of the session; a failure names the step.
async function step(what, promise) {
    try {
        return await promise;
    } catch (error) {
        throw new Error(`${what}: ${firstLine(error)}`);
    }
}

// Opens a page and waits until each of its embeds is a working control and its Search box has the
// agent up; answers the page. Controls that went inert fail with the note the page shows.
async function openWorkingPage(run, url, controls) {
    const name = path.basename(url);
    const page = await step(`Chromium could not open ${name}`, run.openPage(url));
    page.setDefaultTimeout(kBoundMs);
    await step(`the embeds of ${name} did not become controls`, page.waitForFunction((n) => {
        const hosts = document.querySelectorAll('[data-tressel-control]');
        return hosts.length === n && [...hosts].every((h) => h.dataset.state !== 'pending');
    }, {}, controls));
    const note = await page.evaluate(() => {
        const line = document.querySelector('[data-tressel-note]');
        return line ? line.textContent : null;
    });
    if (note !== null) throw new Error(`the controls of ${name} are inert: ${note}`);
    await waitForControls(page, 'ready', controls);
    const started = await step(`the Search box of ${name} had no answer from the agent`, page.waitForFunction(
        () => document.querySelector('[data-tressel-control="search"]').dataset.started));
    const answer = await started.jsonValue();
    if (answer !== 'started')
        throw new Error(`the Search box of ${name} could not bring the agent up (${answer})`);
    return page;
}

// A picture of the page down to the end of its content.
async function picture(page, file, caption) {
    const bottom = await page.evaluate(() => {
        const bottoms = [...document.body.children].map((e) => e.getBoundingClientRect().bottom);
        return Math.ceil(Math.max(...bottoms)) + 16;
    });
    const {width, height} = page.viewport();
    await page.screenshot({path: file, clip: {x: 0, y: 0, width, height: Math.min(bottom, height)}});
    console.log(`demo: ${file}: ${caption}`);
}

async function session(extension, hostWrapper, outDir, resultsPage, query) {
    const embeds = (html) => (html.match(/<embed\b/gi) || []).length;
    const run = await step('Chromium did not start', openCase('chromium', {
        host: 'real',
        extension,
        work: outDir,
        realHost: hostWrapper,
        env: {TARVIK_HOST_STDERR: path.join(outDir, 'chromium-host.log')},
    }));
    try {
        const samplePage = path.join(sourceDir, 'demo/search.html');
        const page =
            await openWorkingPage(run, fileUrl(samplePage), embeds(fs.readFileSync(samplePage, 'latin1')));
        const line = await page.evaluateHandle(
            () => document.querySelector('[data-tressel-control="search"]').shadowRoot.querySelector('.query'));
        await line.click({count: 3});
        await page.keyboard.type(query);
        const typed = await line.evaluate((l) => l.value);
        if (typed !== query) throw new Error(`the query line holds "${typed}" after typing "${query}"`);
        await picture(page, path.join(outDir, 'chromium-search-page.png'),
                      'the sample page in Chromium: the query box with the query typed into its line');

        fs.rmSync(resultsPage, {force: true});  // the earlier search's
        await page.keyboard.press('Enter');
        await waitForFile(resultsPage, `the agent's results page ${resultsPage}`);
        const results =
            await openWorkingPage(run, fileUrl(resultsPage), embeds(fs.readFileSync(resultsPage, 'latin1')));
        const links = await results.evaluate(
            () => document.querySelectorAll('[data-tressel-control="hyperlink"]').length);
        if (links === 0) throw new Error(`the results page for "${query}" shows no link`);
        await picture(results, path.join(outDir, 'chromium-results.png'),
                      `the agent's results page in Chromium: the query box and ${links} link(s)`);
    } finally {
        await run.close();
    }
}

const args = process.argv.slice(2);
if (args.length !== 5) {
    console.error('usage: node demo/chromium_session.js EXTENSION_DIR HOST_WRAPPER OUT_DIR RESULTS_PAGE QUERY');
    process.exit(2);
}
const [extension, hostWrapper, outDir, resultsPage, query] = args;
session(path.resolve(extension), path.resolve(hostWrapper), path.resolve(outDir), path.resolve(resultsPage), query)
    .catch((error) => {
        console.error(`demo: Chromium: ${firstLine(error)}`);
        process.exit(1);
    });
