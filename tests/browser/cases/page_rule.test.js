// Who may use the agent: a page from a loopback HTTP server is not a local page, so its controls
// stay inert under a one-line note and the host receives nothing of it, while a local page in the
// same browser still works; with no host at all, a local page's controls are inert with a note too.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const {openCase, waitForControls, fileUrl, sourceDir, servePage, resultsPageHtml, recordDialogs} =
    require('../harness');

const kPage = resultsPageHtml('WebBase', 'web', [
    {Title: 'Web link', Path: 'C:\\web.txt', HSEARCHDOCUMENT: 1, Query: 'web', SEARCHSET_INDEX: 0, STATE: 0},
]);

async function inertState(page) {
    return page.evaluate(() => {
        const search = document.querySelector('[data-tressel-control="search"]').shadowRoot;
        const note = document.querySelector('[data-tressel-note]');
        return {
            note: note && note.textContent,
            noteBeforeFirstControl:
                note && note.nextElementSibling && note.nextElementSibling.dataset.tresselControl,
            disabled: [search.querySelector('.query').disabled, search.querySelector('.search').disabled]
        };
    });
}

test('a page from a loopback HTTP server gets inert controls and the host receives nothing of it',
     async () => {
         const server = await servePage(kPage);
         const run = await openCase('page_rule_http');
         try {
             const page = await run.openPage(server.url);
             const dialogs = recordDialogs(page);
             await waitForControls(page, 'inert', 2);
             const origin = new URL(server.url).origin;
             assert.deepStrictEqual(await inertState(page), {
                 note: `Search controls are off: pages from ${origin} may not use the Orvanta Search Agent.`,
                 noteBeforeFirstControl: 'search',
                 disabled: [true, true]
             });
             // The link does nothing when clicked or activated from the keyboard.
             const link =
                 await page.evaluateHandle(() => document.querySelector('[data-tressel-control="hyperlink"]')
                                                     .shadowRoot.querySelector('.link'));
             await link.click();
             await link.focus();
             await page.keyboard.press('Enter');
             // A local page in the same browser reaches the host: its messages are all the host has.
             const local = await run.openPage(fileUrl(path.join(sourceDir, 'demo/search.html')));
             await waitForControls(local, 'ready', 1);
             await local.waitForFunction(
                 () => document.querySelector('[data-tressel-control]').dataset.started === 'started');
             assert.deepStrictEqual(run.hostMessages().map(({id, ...m}) => m),
                                    [{type: 'hello', version: 1},
                                     {type: 'start', base: 'Handbook', origin: 'file://'}]);
             assert.deepStrictEqual(dialogs, []);
         } finally {
             await run.close();
             server.close();
         }
     });

test('with no host the sample page shows inert controls under a note', async () => {
    const run = await openCase('page_rule_no_host', {host: null});
    try {
        const page = await run.openPage(fileUrl(path.join(sourceDir, 'demo/search.html')));
        await waitForControls(page, 'inert', 1);
        assert.deepStrictEqual(await inertState(page), {
            note:
                'Search controls are off: the Orvanta Search Agent is not reachable from this browser (its native host is missing or did not answer).',
            noteBeforeFirstControl: 'search',
            disabled: [true, true]
        });
    } finally {
        await run.close();
    }
});
