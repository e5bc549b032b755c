// La page en collaboration : un bloc éditable par bloc de la note (ids du
// service), chaque frappe devient une opération "texte" de son bloc, envoyée
// par lots numérotés ("operations") et renvoyée tant qu'elle n'est pas
// acquittée ; le bloc qu'on touche est déclaré ("reserver") ; les blocs des
// autres arrivent par "distant" et ne remplacent pas un bloc qu'on édite ;
// un bloc tenu par un autre ou gelé ("reserves") n'est pas éditable.

#include "ServeurLocal/Familles/PageEditeurCollab.h"

namespace serveur {

// Tracks the note's blocks in c.blocs and moves edits through two stages: attente collects
// operations, vol holds the single batch in flight. An input replaces its block's waiting
// operation and schedules envoyer after 300 ms. acquitter clears vol when its seq is among
// acquittes, adopts the returned blocks and sends what gathered meanwhile; on echec the batch goes
// back ahead of attente and is retried after 1000 ms. adopter keeps the local copy of a focused or
// pending block, so vol must be cleared before it runs. collab sends an empty batch first, because
// blocks only arrive in replies.
const char* const scriptCollabDeLaPage = R"JS(
  var c = { blocs: null, attente: [], vol: null, seq: 0, focus: null, gel: {}, tenus: {}, purge: false, relance: null };
  function noteCollab() { return etat.collab && etat.note; }
  function markdown() { return c.blocs ? c.blocs.map(function (b) { return b.texte; }).join('\n\n') : zone.innerText; }
  function enAttente(id) {
    if (c.vol && c.vol.operations.some(function (o) { return o.bloc === id; })) return true;
    return c.attente.some(function (o) { return o.bloc === id; });
  }
  function fermes(id) { return !!(c.gel[id] || c.tenus[id]); }
  function dessiner() {
    if (!c.blocs) return;
    zone.contentEditable = 'false';
    var parId = {};
    Array.prototype.forEach.call(zone.querySelectorAll('[data-bloc]'), function (d) { parId[d.dataset.bloc] = d; });
    var ordre = [];
    c.blocs.forEach(function (b) {
      var d = parId[b.id];
      if (!d) { d = document.createElement('div'); d.dataset.bloc = b.id; d.className = 'bloc'; }
      if (d !== document.activeElement && d.textContent !== b.texte) d.textContent = b.texte;
      var libelle = c.gel[b.id] || c.tenus[b.id] || '';
      if (libelle) d.dataset.reserve = libelle; else delete d.dataset.reserve;
      d.contentEditable = fermes(b.id) ? 'false' : 'true';
      ordre.push(d);
    });
    while (zone.firstChild) zone.removeChild(zone.firstChild);
    ordre.forEach(function (d) { zone.appendChild(d); });
    editeur.direLesBlocs();
  }
  function adopter(blocs) {
    if (!Array.isArray(blocs)) return;
    var miens = {};
    (c.blocs || []).forEach(function (b) { miens[b.id] = b; });
    c.blocs = blocs.map(function (b) {
      var mien = miens[b.id];
      if (mien && (enAttente(b.id) || c.focus === b.id)) return mien;
      return { id: b.id, texte: b.texte || '' };
    });
    dessiner();
  }
  function dire(e) { var m = { type: 'etatEcriture', etat: e }; if (etat.note) m.note = etat.note; poster(m); }
  function envoyer(meme) {
    if (!noteCollab() || c.vol || (!meme && !c.attente.length)) return;
    c.seq = Math.max(Date.now(), c.seq + 1);
    c.vol = { seq: c.seq, operations: c.attente };
    c.attente = [];
    poster({ type: 'operations', note: etat.note, seq: c.vol.seq, operations: c.vol.operations });
    if (c.vol.operations.length) dire('enregistrement');
  }
  function relancer() {
    if (c.relance) return;
    c.relance = setTimeout(function () { c.relance = null; envoyer(false); }, 1000);
  }
  // Déclarés : le bloc qu'on touche, et ceux que tiennent les autres (le
  // service les refuse ; hors ligne, le transport les fige).
  function declarer() {
    if (!noteCollab()) return;
    var ids = c.focus ? [c.focus] : [];
    Object.keys(c.tenus).forEach(function (id) { if (ids.indexOf(id) < 0) ids.push(id); });
    poster({ type: 'reserver', note: etat.note, blocs: ids.map(function (id) { return { id: id, empreinte: id }; }) });
  }
  editeur.collab = function (charge) {
    c.blocs = null; c.attente = []; c.vol = null; c.focus = null; c.gel = {}; c.tenus = {};
    if (!charge) { zone.contentEditable = 'true'; return; }
    envoyer(true);
    declarer();
  };
  editeur.acquitter = function (r) {
    if (!r || !c.vol) return;
    if (r.echec) {
      // Non acquittées : renvoyées au prochain essai, dans leur ordre.
      c.attente = c.vol.operations.concat(c.attente);
      c.vol = null;
      dire('echec');
      if (c.purge) { c.purge = false; poster({ type: 'purgee', ok: false }); }
      relancer();
      return;
    }
    if (!Array.isArray(r.acquittes) || r.acquittes.indexOf(c.vol.seq) < 0) return;
    c.vol = null;
    if (Array.isArray(r.refuses) && r.refuses.length)
      poster({ type: 'refus', phrase: 'Ce bloc est modifié par une autre personne.' });
    if (Array.isArray(r.conflits) && r.conflits.length)
      poster({ type: 'conflit', nombre: r.conflits.length, copies: 0 });
    adopter(r.blocs);
    if (c.attente.length) { envoyer(false); return; }
    dire('enregistre');
    if (c.purge) { c.purge = false; poster({ type: 'purgee', ok: true }); }
  };
  editeur.distant = function (r) {
    if (!r) return;
    var avant = Object.keys(c.tenus).sort().join(' ');
    c.tenus = {};
    (r.reservations || []).forEach(function (x) { c.tenus[x.bloc] = x.libelle; });
    if (Object.keys(c.tenus).sort().join(' ') !== avant) declarer();
    if (Array.isArray(r.blocs)) adopter(r.blocs); else dessiner();
    if (c.blocs) poster({ type: 'texte', markdown: markdown(), note: etat.note });
  };
  editeur.reserves = function (liste) {
    c.gel = {};
    (liste || []).forEach(function (x) { c.gel[x.bloc] = x.libelle; });
    dessiner();
  };
  editeur.purger = function () {
    if (!noteCollab() || (!c.vol && !c.attente.length)) { poster({ type: 'purgee', ok: true }); return; }
    c.purge = true;
    envoyer(false);
  };
  zone.addEventListener('focusin', function (e) {
    var d = e.target.closest && e.target.closest('[data-bloc]');
    if (!d || !noteCollab()) return;
    c.focus = d.dataset.bloc;
    declarer();
  });
  zone.addEventListener('input', function (e) {
    var d = e.target.closest && e.target.closest('[data-bloc]');
    if (!d || !c.blocs || !noteCollab()) return;
    var id = d.dataset.bloc;
    if (c.focus !== id) { c.focus = id; declarer(); }
    c.blocs.forEach(function (b) { if (b.id === id) b.texte = d.textContent; });
    c.attente = c.attente.filter(function (o) { return o.bloc !== id; });
    c.attente.push({ op: 'texte', bloc: id, texte: d.textContent });
    setTimeout(function () { envoyer(false); }, 300);
  }, true);
  editeur.markdownCollab = markdown;
)JS";

}  // namespace serveur
