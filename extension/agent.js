// The one place where the extension talks to the Orvanta Search Agent: pages' controls send their
// requests here, this worker checks the page against the origin rule and the request against the
// controls' limits, and hands it to the native host over one connectNative port, matching each
// answer to its request by id. When no host answers, or the page is not allowed, the page is told
// so with a one-line note and nothing reaches the host.
'use strict';

if (typeof importScripts === 'function') importScripts('page_rule.js', 'requests.js');

const api = globalThis.browser ?? globalThis.chrome;
const kHostName = 'com.orvanta.tarvik';
const kProtocolVersion = 1;
// The host's start runs under Wine; a base switch may wait for the agent 10 s to close and 20 s
// to come up, then 5 s for each of the two answers.
const kAnswerBoundMs = {
    hello: 20000,
    start: 45000,
    search: 10000,
    document: 10000
};
const kNoHostNote =
    'Search controls are off: the Orvanta Search Agent is not reachable from this browser (its native host is missing or did not answer).';

function notAllowedNote(pageUrl) {
    let origin = pageUrl;
    try {
        origin = new URL(pageUrl).origin;
    } catch {}
    return `Search controls are off: pages from ${origin} may not use the Orvanta Search Agent.`;
}

let link = null;

function openLink() {
    const port = api.runtime.connectNative(kHostName);
    const opened = {port, pending: new Map(), nextId: 1, ready: null};
    port.onMessage.addListener((answer) => {
        const waiter = answer && opened.pending.get(answer.id);
        if (waiter) waiter(answer);
    });
    port.onDisconnect.addListener(() => {
        if (link === opened) link = null;
        for (const waiter of [...opened.pending.values()]) waiter({type: 'unavailable', note: kNoHostNote});
    });
    opened.ready = exchange(opened, {type: 'hello', version: kProtocolVersion})
                       .then((answer) => answer.type === 'hello');
    return opened;
}

// Sends one request and answers the host's reply, or 'unavailable' when none comes in time.
function exchange(target, request) {
    const id = target.nextId++;
    return new Promise((resolve) => {
        const timer =
            setTimeout(() => finish({type: 'unavailable', note: kNoHostNote}), kAnswerBoundMs[request.type]);
        function finish(answer) {
            clearTimeout(timer);
            target.pending.delete(id);
            resolve(answer);
        }
        target.pending.set(id, finish);
        try {
            target.port.postMessage({id, ...request});
        } catch {
            finish({type: 'unavailable', note: kNoHostNote});
        }
    });
}

async function hostLink() {
    if (!link) link = openLink();
    const current = link;
    if (await current.ready) return current;
    if (link === current) {
        link = null;
        current.port.disconnect();
    }
    return null;
}

async function handle(message, pageUrl) {
    if (!isPageAllowed(pageUrl, await listedOrigins(api)))
        return {type: 'unavailable', note: notAllowedNote(pageUrl)};
    const current = await hostLink();
    if (!current) return {type: 'unavailable', note: kNoHostNote};
    if (message.type === 'hello') return {type: 'ready'};
    const {request, refusal} = buildRequest(message);
    if (refusal) return {type: 'error', message: refusal};
    // The host keeps its own list of origins, so it is told whose request this is.
    const answer = await exchange(current, {...request, origin: pageOrigin(pageUrl)});
    if (answer.type === 'unavailable') return answer;
    const {id, ...rest} = answer;
    return rest;
}

api.runtime.onMessage.addListener((message, sender, sendResponse) => {
    const pageUrl = (sender && sender.url) || '';
    handle(message, pageUrl).then(sendResponse, () => sendResponse({type: 'unavailable', note: kNoHostNote}));
    return true;
});
