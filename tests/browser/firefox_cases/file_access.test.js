// Firefox runs the extension's content scripts on file: pages only once its user has allowed it
// local files (the add-on's switch "Access local files on your computer"): without it the sample
// page keeps its embed and the host hears nothing of it, while a loopback page opened after it in
// the same browser gets the controls' inert form, so the extension itself is running. The cases
// with the switch on are the Chromium cases run in Firefox (CMakeLists.txt). When a Firefox runs
// content scripts on file: pages without the switch, this case fails, and docs/browsers.md's
// Firefox steps change with it.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const {openCase, waitForControls, fileUrl, sourceDir, servePage, searchEmbed} = require('../harness');

test('without local file access the sample page keeps its embed and the host gets nothing', async () => {
    const server = await servePage(searchEmbed('width="600" height="62" ActiveBase="Web"'));
    const run = await openCase('file_access_off', {browser: 'firefox', fileAccess: false});
    try {
        const local = await run.openPage(fileUrl(path.join(sourceDir, 'demo/search.html')));
        // Scripts for document_idle are due once the page is complete and its thread idle.
        await local.waitForFunction(() => document.readyState === 'complete');
        await local.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve)));
        // A page opened afterwards gets the controls: the extension's scripts run.
        await waitForControls(await run.openPage(server.url), 'inert', 1);
        const shown = await local.evaluate(() => ({
            embeds: document.querySelectorAll('embed').length,
            controls: document.querySelectorAll('[data-tressel-control]').length
        }));
        assert.deepStrictEqual(shown, {embeds: 1, controls: 0});
        assert.deepStrictEqual(run.hostMessages(), []);
    } finally {
        await run.close();
        server.close();
    }
});
