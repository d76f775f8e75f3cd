'use strict';
// The sign-in stand-in: an OAuth dialog for the user-agent flow and a small profile API.
// The dialog's form is bound to the request that opened it (a one-time form id kept here), the
// caller's `state` is required and handed back with the token, and the redirect may only go to
// this service's own success page. Tokens and passwords are never logged.
const { sendHtml, sendJson, redirect, escapeHtml, readBody } = require('./respond');
const { isStorageFault } = require('../store/DatabaseFile');
const { PendingForms } = require('./PendingForms');
const { WindowCounter, addressKey, DEFAULT_LIMITS } = require('../game/addressLimits');
const { clientAddress } = require('./clientAddress');

const SUCCESS_PATH = '/connect/login_success.html';
const STATE = /^[A-Za-z0-9._~-]{8,256}$/;
const CLIENT_ID = /^\d{1,32}$/;
const EMAIL = /^[^\s@<>"']{1,64}@[^\s@<>"']{1,190}$/;
const MAX_ATTEMPTS = 5;
// Sign-in attempts are counted over this long, per address and per account.
const ATTEMPT_WINDOW_MS = 15 * 60 * 1000;
const GRAPH_PATH = /^\/(me|\d{1,20})$/;

const PAGE_HEADERS = {
  'Cache-Control': 'no-store',
  'X-Frame-Options': 'DENY',
  'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'",
};

function page(title, body) {
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>
<style>body{font-family:sans-serif;background:#3b5998;color:#222;margin:0}
main{background:#fff;max-width:360px;margin:40px auto;padding:20px;border-radius:6px}
label{display:block;margin-top:10px}input[type=email],input[type=password],input[type=text]{width:100%;box-sizing:border-box;padding:6px}
.error{color:#b00}button{margin-top:14px;padding:6px 14px}</style></head>
<body><main>${body}</main></body></html>`;
}

// The redirect address when it is this service's success page on the host the dialog was
// opened on, else null.
function checkedRedirect(text, hostHeader) {
  let url;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  if (url.host !== hostHeader || url.pathname !== SUCCESS_PATH || url.search || url.hash) return null;
  if (url.username || url.password) return null;
  return `${url.protocol}//${url.host}${SUCCESS_PATH}`;
}

class SignInService {
  // limits: the per-address limits (sign-in attempts, failures per account, forms per address);
  // forms: where pending forms are kept (several processes share them), else this process.
  constructor(accounts, limits = {}, forms = null) {
    this.accounts = accounts;
    const l = { ...DEFAULT_LIMITS, ...limits };
    this.forms = forms || new PendingForms(l.signInFormsPerAddress);
    // Forms are free, so guesses are counted where they come from and for whom they are.
    this.attempts = new WindowCounter(l.signInAttemptsPerAddress, ATTEMPT_WINDOW_MS);
    this.failures = new WindowCounter(l.signInFailuresPerAccount, ATTEMPT_WINDOW_MS);
  }

  formPage(res, formID, message, email = '') {
    const error = message ? `<p class="error">${escapeHtml(message)}</p>` : '';
    sendHtml(res, 200, page('Log in | Korvelin', `<h1>Log in</h1>
<p>Sign in to show your name and picture in Korvelin. A new e-mail address creates an account.</p>${error}
<form method="post" action="/dialog/oauth">
<input type="hidden" name="form" value="${escapeHtml(formID)}">
<label for="email">E-mail</label><input type="email" id="email" name="email" value="${escapeHtml(email)}" autocomplete="username">
<label for="pass">Password</label><input type="password" id="pass" name="pass" autocomplete="current-password">
<button type="submit" name="login" value="1">Log In</button>
<button type="submit" name="cancel" value="1">Cancel</button>
</form>`), PAGE_HEADERS);
  }

  errorPage(res, status, message) {
    sendHtml(res, status, page('Sign-in error | Korvelin', `<h1>Sign-in error</h1><p class="error">${escapeHtml(message)}</p>`),
      PAGE_HEADERS);
  }

  // GET /dialog/oauth?client_id=&redirect_uri=&state=... opens a form and moves to its own
  // address, /dialog/oauth?form=..., which no longer holds the redirect address: the game takes
  // any page whose address contains the redirect address for the end of the sign-in.
  async openDialog(req, res, url) {
    const params = url.searchParams;
    if (params.has('form') && !params.has('client_id')) {
      const formID = params.get('form');
      const form = await this.forms.get(formID);
      if (!form) return this.errorPage(res, 400, 'This sign-in page has expired. Close it and start again.');
      return this.formPage(res, formID, '');
    }
    const redirectUri = checkedRedirect(params.get('redirect_uri') || '', req.headers.host);
    if (!CLIENT_ID.test(params.get('client_id') || '')) return this.errorPage(res, 400, 'Missing or invalid client_id.');
    if (!redirectUri) return this.errorPage(res, 400, 'The redirect_uri is not allowed.');
    const state = params.get('state') || '';
    if (!STATE.test(state)) return this.errorPage(res, 400, 'Missing or invalid state.');
    const formID = await this.forms.open(addressKey(clientAddress(req)), state, redirectUri);
    if (!formID) return this.errorPage(res, 503, 'Too many sign-ins at once. Try again in a minute.');
    redirect(res, `/dialog/oauth?form=${formID}`);
  }

  // POST /dialog/oauth (the form above).
  async submitDialog(req, res) {
    const type = String(req.headers['content-type'] || '');
    if (!type.startsWith('application/x-www-form-urlencoded')) return this.errorPage(res, 415, 'Unsupported form.');
    const body = await readBody(req, 4096);
    if (body === null) return this.errorPage(res, 413, 'Form too large.');
    const fields = new URLSearchParams(body);
    const formID = fields.get('form') || '';
    const form = await this.forms.get(formID);
    if (!form) {
      return this.errorPage(res, 400, 'This sign-in page has expired. Close it and start again.');
    }
    const back = `&state=${encodeURIComponent(form.state)}`;
    if (fields.has('cancel')) {
      await this.forms.close(formID);
      return redirect(res, `${form.redirectUri}?error=access_denied&error_reason=user_denied${back}`);
    }
    const email = (fields.get('email') || '').trim().toLowerCase();
    const password = fields.get('pass') || '';
    if (!EMAIL.test(email) || password.length < 1 || password.length > 200) {
      return this.formPage(res, formID, 'Enter your e-mail address and password.', email);
    }
    if (this.failures.full(email) || !this.attempts.take(addressKey(clientAddress(req)))) {
      return this.errorPage(res, 429, 'Too many sign-in attempts. Try again later.');
    }
    let account;
    try {
      account = await this.accounts.signIn(email, password);
    } catch (err) {
      if (isStorageFault(err)) return this.errorPage(res, 503, 'Signing in is not possible right now. Try again later.');
      if (err.code !== 'HASHER_BUSY') throw err;
      return this.errorPage(res, 503, 'Too many sign-ins at once. Try again in a moment.');
    }
    if (!account) {
      this.failures.add(email);
      if (await this.forms.failedAttempt(formID) >= MAX_ATTEMPTS) {
        await this.forms.close(formID);
        return this.errorPage(res, 403, 'Too many attempts. Close this page and start again.');
      }
      return this.formPage(res, formID, 'The password is not right.', email);
    }
    // Two submissions of one form racing: only the first signs in.
    if (!await this.forms.close(formID)) return this.errorPage(res, 400, 'This sign-in page has expired. Close it and start again.');
    const { token, expiresIn } = await this.accounts.issueToken(account.facebook_id);
    redirect(res, `${form.redirectUri}#access_token=${token}&expires_in=${expiresIn}${back}`);
  }

  successPage(req, res) {
    sendHtml(res, 200, page('Success | Korvelin', '<h1>Signed in</h1><p>You can return to the game.</p>'), PAGE_HEADERS);
  }

  // GET /me or /<id> with ?access_token=: {"id","name"}. GET /<id> without a token is the
  // player's public page, which the game's leaderboards open in the browser.
  async graph(req, res, url) {
    const match = GRAPH_PATH.exec(url.pathname);
    if (match[1] !== 'me' && !url.searchParams.has('access_token')) {
      return this.publicPage(res, match[1]);
    }
    const viewer = await this.accounts.accountForToken(url.searchParams.get('access_token'));
    if (!viewer) {
      return sendJson(res, 400, {
        error: { message: 'Invalid OAuth access token.', type: 'OAuthException', code: 190 },
      });
    }
    const account = match[1] === 'me' ? viewer : await this.accounts.find(match[1]);
    if (!account) {
      return sendJson(res, 404, {
        error: { message: 'Unsupported get request.', type: 'GraphMethodException', code: 100 },
      });
    }
    sendJson(res, 200, { id: account.facebook_id, name: account.name }, { 'Cache-Control': 'no-store' });
  }

  async publicPage(res, id) {
    const account = await this.accounts.find(id);
    if (!account) return sendHtml(res, 404, page('Not found | Korvelin', '<h1>No such player</h1>'), PAGE_HEADERS);
    sendHtml(res, 200, page(`${account.name} | Korvelin`, `<h1>${escapeHtml(account.name)}</h1><p>Plays Korvelin.</p>`),
      PAGE_HEADERS);
  }
}

module.exports = { SignInService, checkedRedirect, GRAPH_PATH };
