'use strict';
// Sign-in forms opened and not yet submitted, kept in this process. Each form is good for ten
// minutes; every caller address has a share of places, so a caller opening dialogs without end
// only replaces its own. The operations answer promises, like the shared kind (lib/scale).
const crypto = require('node:crypto');

const FORM_LIFETIME_MS = 10 * 60 * 1000;
const MAX_PENDING_FORMS = 1000;

class PendingForms {
  constructor(perOwner) {
    this.perOwner = perOwner;
    this.forms = new Map(); // id → { state, redirectUri, owner, attempts, expires }
  }

  // Drops expired forms and `owner`'s oldest once it has its share. False when every place
  // is taken.
  makeRoom(owner) {
    const now = Date.now();
    const own = [];
    for (const [id, form] of this.forms) {
      if (form.expires < now) this.forms.delete(id);
      else if (form.owner === owner) own.push(id);
    }
    while (own.length >= this.perOwner) this.forms.delete(own.shift());
    return this.forms.size < MAX_PENDING_FORMS;
  }

  // The new form's id, or null when no place is free.
  async open(owner, state, redirectUri) {
    if (!this.makeRoom(owner)) return null;
    const id = crypto.randomBytes(18).toString('base64url');
    this.forms.set(id, { state, redirectUri, owner, attempts: 0, expires: Date.now() + FORM_LIFETIME_MS });
    return id;
  }

  // { state, redirectUri } of a live form, else null.
  async get(id) {
    const form = this.forms.get(id);
    if (!form || form.expires < Date.now()) {
      this.forms.delete(id);
      return null;
    }
    return form;
  }

  // Counts a wrong password; answers the form's count so far.
  async failedAttempt(id) {
    const form = this.forms.get(id);
    if (!form) return Infinity;
    form.attempts += 1;
    return form.attempts;
  }

  // Ends the form; true only for the one caller that ended it, so it signs in once.
  async close(id) {
    return this.forms.delete(id);
  }
}

module.exports = { PendingForms, FORM_LIFETIME_MS };
