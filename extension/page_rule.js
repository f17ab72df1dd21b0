// Which pages may talk to the agent: pages from the local disk (the agent's results pages among
// them) always; a page of any other origin only when an administrator lists that origin in the
// extension's managed storage under "allowedOrigins". A website must not drive the desktop program.
'use strict';

const kAllowedOriginsKey = 'allowedOrigins';

// Answers whether a page at pageUrl may use the controls, given the listed origins.
function isPageAllowed(pageUrl, allowedOrigins) {
    let url;
    try {
        url = new URL(pageUrl);
    } catch {
        return false;
    }
    if (url.protocol === 'file:') return true;
    if (url.origin === 'null') return false;
    return Array.isArray(allowedOrigins) && allowedOrigins.some((origin) => origin === url.origin);
}

// The origin the host checks each request against: "file://" for a page from the local disk
// (whose URL origin is opaque), else the page's scheme, host and port.
function pageOrigin(pageUrl) {
    const url = new URL(pageUrl);
    return url.protocol === 'file:' ? 'file://' : url.origin;
}

// The origins the administrator listed; none when the browser has no policy for the extension.
async function listedOrigins(api) {
    try {
        const stored = await api.storage.managed.get(kAllowedOriginsKey);
        const origins = stored && stored[kAllowedOriginsKey];
        return Array.isArray(origins) ? origins.filter((o) => typeof o === 'string') : [];
    } catch {
        return [];
    }
}
