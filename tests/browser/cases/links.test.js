// The links of a results page written by the agent (windows-1251): each shows its title in blue,
// underlined, with its path as tooltip, and a click, Enter or Space hands the host its document
// request, open for STATE 0 and details for STATE 1; a link for no document has no size and sends
// nothing.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {openCase, waitForControls, writePage, resultsPageHtml, requests} = require('../harness');

const hits = [
    {
        Title: 'Переключение баз',
        Path: 'C:\\Базы\\Handbook\\Guides\\bases.txt',
        HSEARCHDOCUMENT: 1,
        Query: 'база агент',
        SEARCHSET_INDEX: 2,
        STATE: 0
    },
    {
        Title: 'Search tips',
        Path: 'C:\\Bases\\Handbook\\Guides\\search-tips.txt',
        HSEARCHDOCUMENT: 7,
        Query: 'abc',
        SEARCHSET_INDEX: 3,
        STATE: 1
    },
    {Title: 'No document', Path: 'nowhere', Query: 'abc'},
];

async function openResults(name) {
    const run = await openCase(name);
    const page = await run.openPage(writePage(
        run.caseDir, 'results.html', resultsPageHtml('Handbook', 'база агент', hits), 'windows-1251'));
    await waitForControls(page, 'ready', 4);
    return {run, page};
}

const linkAt = (page, index) => page.evaluateHandle(
    (i) =>
        document.querySelectorAll('[data-tressel-control="hyperlink"]')[i].shadowRoot.querySelector('.link'),
    index);

test('a results page shows each link with its title in blue and its path as tooltip', async () => {
    const {run, page} = await openResults('links_show');
    try {
        const links = await page.evaluate(
            () => [...document.querySelectorAll('[data-tressel-control="hyperlink"]')].map((host) => {
                const link = host.shadowRoot.querySelector('.link');
                const style = getComputedStyle(link);
                const box = link.getBoundingClientRect();
                const hostBox = host.getBoundingClientRect();
                return {
                    text: link.textContent,
                    tooltip: link.title,
                    color: style.color,
                    underline: style.textDecorationLine,
                    atBottomLeft: box.width > 0 && Math.round(box.left) === Math.round(hostBox.left) &&
                                      Math.round(box.bottom) === Math.round(hostBox.bottom),
                    size: [Math.round(hostBox.width), Math.round(hostBox.height)],
                    visible: box.width > 0
                };
            }));
        const shown = (hit) => ({
            text: hit.Title,
            tooltip: hit.Path,
            color: 'rgb(0, 0, 255)',
            underline: 'underline',
            atBottomLeft: true,
            size: [320, 22],
            visible: true
        });
        assert.deepStrictEqual(
            links,
            [shown(hits[0]), shown(hits[1]), {...shown(hits[2]), atBottomLeft: false, visible: false}]);
    } finally {
        await run.close();
    }
});

const activations = [
    {
        name: 'click_state_0',
        link: 0,
        act: async (page, link) => link.click(),
        request: {document: 1, area: 2, query: 'база агент', state: false}
    },
    {
        name: 'enter_state_1',
        link: 1,
        act: async (page, link) => {
            await link.focus();
            await page.keyboard.press('Enter');
        },
        request: {document: 7, area: 3, query: 'abc', state: true}
    },
    {
        name: 'space_state_0',
        link: 0,
        act: async (page, link) => {
            await link.focus();
            await page.keyboard.press('Space');
        },
        request: {document: 1, area: 2, query: 'база агент', state: false}
    },
];

for (const a of activations) {
    test(`a link hands the host its document request: ${a.name}`, async () => {
        const {run, page} = await openResults(`links_${a.name}`);
        try {
            // The link for no document first: it sends nothing, so the host's only request is the next.
            await (await linkAt(page, 2)).evaluate((link) => link.click());
            await a.act(page, await linkAt(page, a.link));
            const messages = await run.waitForHostMessage((m) => m.type === 'document');
            assert.deepStrictEqual(requests(messages, 'document'), [a.request]);
        } finally {
            await run.close();
        }
    });
}
