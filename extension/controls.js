// Puts the Search and Hyperlink controls in place of the page's embed tags, in the embed's size,
// each in a shadow root of its own so that the page's styles do not change them. The query box
// brings the agent up on the page's base and fills its line with the agent's current query; Enter
// or the Search button hands the query on; a link hands its document request on. All of it goes
// to the extension's agent worker. When the page may not use the agent, or no host answers, the
// controls stay inert under a one-line note.
'use strict';

const extensionApi = globalThis.browser ?? globalThis.chrome;
const kEmptyQueryMessage = 'Empty query string!';

const kSearchStyle = `
  :host { display: inline-block; position: relative; overflow: hidden; vertical-align: bottom; }
  form { position: absolute; inset: 0; margin: 0; container-type: inline-size;
         font: 11px "MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", sans-serif; }
  .caption { position: absolute; left: 9px; top: 4px; line-height: 1; color: #fff; white-space: pre; }
  .query { position: absolute; left: 10px; top: 25px; width: calc(100% - 110px); height: 24px;
           box-sizing: border-box; margin: 0; padding: 1px 3px; font: inherit; border: 2px inset #d4d0c8;
           background: #fff; color: #000; }
  .query:disabled { background: #d4d0c8; color: #808080; }
  .search { position: absolute; left: calc(100% - 90px); top: 25px; width: 86px; height: 23px; margin: 0;
            box-sizing: border-box; font: inherit; color: #000; background: #d4d0c8; border: 2px outset #f4f4f4;
            outline: 1px solid #000; padding: 0; }
  .search:disabled { color: #808080; outline-color: #808080; }
  .search:focus-visible { outline: 1px dotted #000; outline-offset: -5px; }
  /* Below 200 pixels the form keeps its own layout and is cut off at the right. */
  @container (max-width: 199px) {
    .query { left: 12px; top: 26px; width: 1255px; }
    .search { left: 1283px; top: 26px; }
  }`;

const kLinkStyle = `
  :host { display: inline-block; position: relative; overflow: hidden; vertical-align: bottom; }
  .box { position: absolute; inset: 0; }
  .link { position: absolute; left: 0; bottom: 0; color: rgb(0, 0, 255); text-decoration: underline;
          font: 100 12px Arial, "Liberation Sans", "DejaVu Sans", sans-serif; line-height: 1.2;
          white-space: pre; cursor: pointer; outline: none; }
  .link:focus-visible { outline: 1px dotted rgb(0, 0, 255); }
  .link[aria-disabled="true"] { cursor: default; }
  .box.empty { display: none; }`;

// Asks the extension's agent worker; a worker that is gone counts as no host.
async function askAgent(message) {
    try {
        const answer = await extensionApi.runtime.sendMessage(message);
        return answer || {type: 'unavailable', note: ''};
    } catch {
        return {type: 'unavailable', note: ''};
    }
}

function controlHost(embed, kind, style, fallbackWidth, fallbackHeight) {
    const host = document.createElement('span');
    host.dataset.tresselControl = kind;
    host.dataset.state = 'pending';
    for (const name of ['id', 'class', 'style']) {
        if (embed.hasAttribute(name)) host.setAttribute(name, embed.getAttribute(name));
    }
    host.style.width = cssSize(embed, 'width', fallbackWidth);
    host.style.height = cssSize(embed, 'height', fallbackHeight);
    const root = host.attachShadow({mode: 'open'});
    const sheet = document.createElement('style');
    sheet.textContent = style;
    root.append(sheet);
    return {host, root};
}

function buildSearch(embed) {
    const properties = searchProperties(embed);
    // Without width and height the form is as large as its template in the project's prefixes.
    const {host, root} = controlHost(embed, 'search', kSearchStyle, 1383, 62);
    const form = document.createElement('form');
    form.style.background = cssColor(properties.backColor);
    const caption = document.createElement('span');
    caption.className = 'caption';
    caption.textContent = properties.queryString;
    const line = document.createElement('input');
    line.className = 'query';
    line.type = 'text';
    line.setAttribute('aria-label', properties.queryString);
    const button = document.createElement('button');
    button.className = 'search';
    button.type = 'submit';
    button.textContent = 'Search';
    form.append(caption, line, button);
    root.append(form);

    const control = {
        host,
        setUsable(usable) { line.disabled = button.disabled = !(usable && properties.enabled); },
        async start() {
            const answer = await askAgent({type: 'start', base: properties.activeBase});
            if (answer.type === 'started' && answer.agent && typeof answer.query === 'string' &&
                answer.query !== '')
                line.value = answer.query;
            host.dataset.started = answer.type;
            return answer;
        },
        focusLine() {
            if (!line.disabled) line.focus();
        },
    };
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        if (host.dataset.state !== 'ready' || !properties.enabled) return;
        const query = line.value;
        if (query.length === 0) {
            window.alert(kEmptyQueryMessage);
            return;
        }
        showAnswer(await askAgent({type: 'search', query}));
    });
    control.setUsable(true);
    return control;
}

function buildHyperlink(embed) {
    const properties = hyperlinkProperties(embed);
    const {host, root} = controlHost(embed, 'hyperlink', kLinkStyle, 0, 0);
    const box = document.createElement('div');
    box.className = 'box';
    box.style.background = cssColor(properties.backColor);
    // A link for no document has no size, as the control has.
    if (properties.document === -1) box.classList.add('empty');
    const link = document.createElement('a');
    link.className = 'link';
    link.setAttribute('role', 'link');
    link.tabIndex = 0;
    link.title = properties.path;
    link.textContent = properties.title;
    box.append(link);
    root.append(box);

    async function activate(event) {
        event.preventDefault();
        if (host.dataset.state !== 'ready' || properties.document === -1) return;
        showAnswer(await askAgent({
            type: 'document',
            document: properties.document,
            area: properties.area,
            query: properties.query,
            state: properties.state
        }));
    }
    link.addEventListener('click', activate);
    link.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === ' ') activate(event);
    });
    return {
        host,
        setUsable(usable) { link.setAttribute('aria-disabled', String(!usable)); },
    };
}

// A refusal or an error of the agent's is shown as the controls show theirs: a message box.
function showAnswer(answer) {
    if (answer.type === 'error' && answer.message)
        window.alert(answer.message);
    else if (answer.type === 'unavailable')
        makeInert(answer.note);
}

let pageControls = [];
let noteLine = null;

function makeInert(note) {
    for (const control of pageControls) {
        control.host.dataset.state = 'inert';
        control.setUsable(false);
    }
    showNote(note || 'Search controls are off: the Orvanta Search Agent is not reachable.');
}

// One line above the page's first control.
function showNote(text) {
    if (!noteLine) {
        noteLine = document.createElement('div');
        noteLine.dataset.tresselNote = '';
        noteLine.setAttribute('role', 'status');
        noteLine.style.cssText = 'font: 12px sans-serif; color: #800000; margin: 2px 0;';
        pageControls[0].host.before(noteLine);
    }
    noteLine.textContent = text;
}

async function startPage() {
    for (const embed of Array.from(document.querySelectorAll('embed'))) {
        const kind = controlKind(embed);
        if (!kind) continue;
        const control = kind === 'search' ? buildSearch(embed) : buildHyperlink(embed);
        embed.replaceWith(control.host);
        pageControls.push(control);
    }
    if (pageControls.length === 0) return;
    const answer = await askAgent({type: 'hello'});
    if (answer.type !== 'ready') {
        makeInert(answer.note);
        return;
    }
    for (const control of pageControls) control.host.dataset.state = 'ready';
    // Each query box in turn, as the controls come up one after the other; the last takes the focus.
    let lastStarted = null;
    for (const control of pageControls.filter((c) => c.start)) {
        const started = await control.start();
        if (started.type === 'unavailable') {
            makeInert(started.note);
            return;
        }
        if (started.type === 'error') showNote(started.message);
        lastStarted = control;
    }
    const focusIsFree = !document.activeElement || document.activeElement === document.body;
    if (lastStarted && focusIsFree) lastStarted.focusLine();
}

startPage();
