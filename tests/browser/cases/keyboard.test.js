// Keyboard only: on a results page the query line has the focus once the agent has answered, Tab
// goes on to the Search button and then to each link in page order, Shift+Tab goes back, and Enter
// on a link reached by Tab hands the host its request.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {openCase, waitForControls, writePage, resultsPageHtml, tabOrder, requests} =
    require('../harness');

test('Tab reaches the query line, the Search button and each link', async () => {
    const run = await openCase('keyboard_tab_order');
    try {
        const html = resultsPageHtml('Handbook', 'agent', [
            {
                Title: 'Switching bases',
                Path: 'C:\\b.txt',
                HSEARCHDOCUMENT: 1,
                Query: 'agent',
                SEARCHSET_INDEX: 0,
                STATE: 0
            },
            {
                Title: 'Empty queries',
                Path: 'C:\\e.txt',
                HSEARCHDOCUMENT: 2,
                Query: 'agent',
                SEARCHSET_INDEX: 0,
                STATE: 0
            },
        ]);
        const page = await run.openPage(writePage(run.caseDir, 'results.html', html, 'windows-1251'));
        await waitForControls(page, 'ready', 3);
        await page.waitForFunction(
            () => document.querySelector('[data-tressel-control="search"]').dataset.started === 'started');
        assert.deepStrictEqual(await tabOrder(page, 3), [
            'query line', 'Search button', 'link Switching bases', 'link Empty queries',
            'link Switching bases'
        ]);
        await page.keyboard.press('Enter');
        const messages = await run.waitForHostMessage((m) => m.type === 'document');
        assert.deepStrictEqual(requests(messages, 'document'),
                               [{document: 1, area: 0, query: 'agent', state: false}]);
    } finally {
        await run.close();
    }
});
