// Runs one browser case: Debian's Chromium (the default) or Firefox ESR (BROWSER_TEST_BROWSER=firefox,
// firefox.js), headless, with the built extension and a profile of the case's own in the build
// tree, driven by puppeteer-core; optionally the scripted host of fixtures/ registered where that
// browser looks for host manifests, whose log of received messages the case reads. Waits are for a
// DOM state or a log line, each with a bound.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const os = require('os');
const puppeteer = require('puppeteer-core');
const {spawnSync} = require('child_process');
const firefox = require('./firefox');

const kHostName = 'com.orvanta.tarvik';
const kBoundMs = 20000;
const kPolicyFolder = '/etc/chromium/policies/managed';
const extensionDir = process.env.BROWSER_TEST_EXTENSION;
const workDir = process.env.BROWSER_TEST_WORK;
const sourceDir = path.resolve(__dirname, '../..');

// Chromium's id of an extension whose manifest names this public key.
function extensionId(manifestKey) {
    const digest = crypto.createHash('sha256').update(Buffer.from(manifestKey, 'base64')).digest('hex');
    return [...digest.slice(0, 32)].map((d) => String.fromCharCode(97 + parseInt(d, 16))).join('');
}

// An administrator's policy for the extension, as Chromium's managed storage reads it, written into
// a folder of the case's own; answers the environment of the browser that finds it there
// (fixtures/chromium_with_policies.sh binds it over the machine's policy folder for that browser).
function writeManagedStorage(caseDir, storage, extension) {
    const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'manifest.json'), 'utf8'));
    const policies = path.join(caseDir, 'policies');
    fs.mkdirSync(policies, {recursive: true});
    fs.writeFileSync(path.join(policies, 'extension.json'),
                     JSON.stringify({'3rdparty': {extensions: {[extensionId(manifest.key)]: storage}}}));
    return {TARVIK_TEST_POLICIES: policies};
}

// Whether this machine lets a Chromium see policies of a case's own (a mount namespace: root, and
// Chromium's policy folder present); answers the reason when it does not.
function managedStorageRefusal() {
    const probe = spawnSync('unshare', ['--mount', '--propagation', 'private', 'mount', '--bind', os.tmpdir(),
                                        kPolicyFolder],
                            {encoding: 'utf8'});
    return probe.status === 0 ? null
                              : `a browser of its own cannot read policies from ${kPolicyFolder} here: ${
                                    (probe.stderr || String(probe.error)).trim().split('\n')[0]}`;
}

// Chromium: the host manifest in the profile's NativeMessagingHosts folder; the unpacked extension
// loaded from the command line, which has file access without asking.
const chromium = {
    registerHost(caseDir, host, extension) {
        const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'manifest.json'), 'utf8'));
        const hosts = path.join(caseDir, 'profile', 'NativeMessagingHosts');
        fs.mkdirSync(hosts, {recursive: true});
        fs.writeFileSync(path.join(hosts, `${host.name}.json`), JSON.stringify({
            ...host,
            allowed_origins: [`chrome-extension://${extensionId(manifest.key)}/`],
        }));
    },
    launch({caseDir, extension, env, managedStorage}) {
        const policyEnv = managedStorage ? writeManagedStorage(caseDir, managedStorage, extension) : {};
        return puppeteer.launch({
            executablePath: managedStorage ? path.join(__dirname, 'fixtures/chromium_with_policies.sh')
                                           : '/usr/bin/chromium',
            headless: true,
            userDataDir: path.join(caseDir, 'profile'),
            ignoreDefaultArgs: ['--disable-extensions'],
            args: [
                '--no-sandbox', `--load-extension=${extension}`,
                '--disable-features=DisableLoadExtensionCommandLineSwitch', '--window-size=1440,900'
            ],
            defaultViewport: {width: 1440, height: 900},
            protocolTimeout: 60000,
            env: {...process.env, ...env, ...policyEnv},
        });
    },
    preparePage() {},
};
const browsers = {chromium, firefox};

function writeScriptedHost(kind, caseDir, script, extension) {
    fs.writeFileSync(path.join(caseDir, 'host-script.json'), JSON.stringify(script));
    const wrapper = path.join(caseDir, 'host.sh');
    fs.writeFileSync(wrapper, `#!/bin/sh\nexec "${process.execPath}" "${
                                  path.join(__dirname, 'fixtures/scripted_host.js')}" "${caseDir}" "$@"\n`);
    fs.chmodSync(wrapper, 0o755);
    registerHost(kind, caseDir, wrapper, extension);
}

// The manifest naming the host program that the browser of this kind starts for the extension.
function registerHost(kind, caseDir, program, extension) {
    kind.registerHost(caseDir, {
        name: kHostName,
        description: 'Scripted agent host of the browser tests',
        path: program,
        type: 'stdio',
    }, extension);
}

// host: the scripted answers ({} for the defaults), 'real' for tarvik_host.exe under Wine through
// the wrapper that BROWSER_TEST_HOST names (real_host.js gives it a prefix), or null for a browser
// with no host. env: more environment for the browser, which its host and the agent that the host
// starts inherit. browser: 'chromium' or 'firefox' (default: BROWSER_TEST_BROWSER, else Chromium).
// fileAccess: false for a Firefox whose user has not allowed the extension local files.
// managedStorage: what an administrator gives the extension's managed storage, seen by this
// browser alone. extension, work and realHost name the
// built extension, the folder of the case's profile and the real host's wrapper for a caller other
// than the tests (the demo); the tests take them from their environment.
async function openCase(name, {host = {}, env = {}, browser: browserName = process.env.BROWSER_TEST_BROWSER,
                               fileAccess = true, managedStorage = null, extension = extensionDir,
                               work = workDir, realHost = process.env.BROWSER_TEST_HOST} = {}) {
    if (!extension || !work)
        throw new Error('BROWSER_TEST_EXTENSION and BROWSER_TEST_WORK must be set');
    const kind = browsers[browserName || 'chromium'];
    if (!kind) throw new Error(`no browser "${browserName}" for the cases`);
    const caseDir = path.join(work, name);
    fs.rmSync(caseDir, {recursive: true, force: true});
    fs.mkdirSync(path.join(caseDir, 'profile'), {recursive: true});
    if (host === 'real')
        registerHost(kind, caseDir, realHost, extension);
    else if (host)
        writeScriptedHost(kind, caseDir, host, extension);
    const browser = await kind.launch({caseDir, extension, env, fileAccess, managedStorage});
    const logFile = path.join(caseDir, 'host-received.jsonl');
    const hostMessages = () =>
        fs.existsSync(logFile)
            ? fs.readFileSync(logFile, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l))
            : [];
    return {
        browser,
        caseDir,
        hostMessages,
        // The host's messages once one of them satisfies found; throws with what came within the bound.
        async waitForHostMessage(found) {
            const until = Date.now() + kBoundMs;
            for (;;) {
                const messages = hostMessages();
                if (messages.some(found)) return messages;
                if (Date.now() > until)
                    throw new Error(`the host did not get the message; it got ${JSON.stringify(messages)}`);
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
        },
        async openPage(url) {
            const page = await browser.newPage();
            page.setDefaultTimeout(kBoundMs);
            kind.preparePage(page);
            await page.goto(url);
            return page;
        },
        close: () => browser.close(),
    };
}

// The controls' replacement hosts and a wait until each has come to its state.
async function waitForControls(page, state, count) {
    await page.waitForFunction((s, n) => {
        const hosts = document.querySelectorAll('[data-tressel-control]');
        return hosts.length === n && [...hosts].every((h) => h.dataset.state === s);
    }, {}, state, count);
}

function fileUrl(file) { return 'file://' + path.resolve(file); }

// The single-byte Cyrillic code page of the agent's results pages.
function windows1251(text) {
    const bytes = [];
    for (const c of text) {
        const code = c.codePointAt(0);
        if (code < 0x80)
            bytes.push(code);
        else if (code >= 0x410 && code <= 0x44f)
            bytes.push(code - 0x350);
        else if (code === 0x401)
            bytes.push(0xa8);
        else if (code === 0x451)
            bytes.push(0xb8);
        else
            throw new Error(`no code page 1251 byte for ${c}`);
    }
    return Buffer.from(bytes);
}

// Writes a page into the case folder and answers its file: URL.
function writePage(caseDir, name, html, encoding = 'utf8') {
    const file = path.join(caseDir, name);
    fs.writeFileSync(file, encoding === 'windows-1251' ? windows1251(html) : html);
    return fileUrl(file);
}

// A loopback HTTP server that serves one page, for the origin rule.
async function servePage(html) {
    const server = http.createServer((request, response) => {
        response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
        response.end(html);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {url: `http://127.0.0.1:${server.address().port}/page.html`, close: () => server.close()};
}

// The embed tags as the plug-in's pages write them.
function searchEmbed(attributes) {
    return `<embed type="application/x-oleobject" classid="2E46102E-386D-11D2-AA32-00409580A05E" ${
        attributes}>`;
}
function linkEmbed(attributes) {
    return `<embed type="application/x-oleobject" classid="2E46102A-386D-11D2-AA32-00409580A05E" ${
        attributes}>`;
}

module.exports = {
    openCase,
    managedStorageRefusal,
    waitForControls,
    fileUrl,
    writePage,
    servePage,
    searchEmbed,
    linkEmbed,
    sourceDir,
};

// What has the keyboard focus, named as a person sees it: the query line, the Search button, or a
// link by its title; 'page' when it is outside the controls.
async function focusedControlPart(page) {
    return page.evaluate(() => {
        const host = document.activeElement;
        if (!host || !host.dataset || !host.dataset.tresselControl) return 'page';
        const inner = host.shadowRoot.activeElement;
        if (!inner) return `${host.dataset.tresselControl}:host`;
        if (inner.classList.contains('query')) return 'query line';
        if (inner.classList.contains('search')) return 'Search button';
        return `link ${inner.textContent}`;
    });
}

// Where the focus goes by the keyboard alone: where it is, then after each of `tabs` Tabs, then
// after one Shift+Tab.
async function tabOrder(page, tabs) {
    const seen = [await focusedControlPart(page)];
    for (let i = 0; i < tabs; i++) {
        await page.keyboard.press('Tab');
        seen.push(await focusedControlPart(page));
    }
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    seen.push(await focusedControlPart(page));
    await page.keyboard.up('Shift');
    return seen;
}

// Records the texts of the message boxes a page shows and closes each.
function recordDialogs(page) {
    const texts = [];
    page.on('dialog', (dialog) => {
        texts.push(dialog.message());
        dialog.dismiss();
    });
    return texts;
}

// The members that a request of this type defines: without its id, type and page origin.
const requests = (messages, type) =>
    messages.filter((m) => m.type === type).map(({id, type: t, origin, ...rest}) => rest);

module.exports.focusedControlPart = focusedControlPart;
module.exports.tabOrder = tabOrder;
module.exports.recordDialogs = recordDialogs;
module.exports.requests = requests;

// A results page as the agent writes it (windows-1251, one Search embed, then one link a hit),
// with each hit's attributes as given.
function resultsPageHtml(base, query, hits) {
    const escape = (t) =>
        t.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    let html =
        '<html>\n<head>\n<meta http-equiv="Content-Type" content="text/html; charset=windows-1251">\n' +
        '<title>Search results</title>\n</head>\n<body>\n';
    html += `<p>${
        searchEmbed(
            `width="1380" height="66" QueryString="${escape(query)}" ActiveBase="${escape(base)}"`)}</p>\n`;
    html += `<p>${hits.length} document(s) found for "${escape(query)}".</p>\n`;
    for (const hit of hits) {
        const attributes =
            Object.entries(hit).map(([name, value]) => `${name}="${escape(String(value))}"`).join(' ');
        html += `<p>${linkEmbed(`width="320" height="22" ${attributes}`)}</p>\n`;
    }
    return html + '</body>\n</html>\n';
}
module.exports.resultsPageHtml = resultsPageHtml;
