// La page de l'éditeur d'une note ("/editeur-note"), la nôtre : une zone
// éditable en texte simple sous ".ProseMirror" (son invite le dit : le
// Markdown s'y tape à la main), l'objet `window.quorelEditeur` que
// l'application appelle, et les messages "pret", "texte", "hauteur", "blocs"
// (où sont ses blocs), "etatEcriture" et "purgee" postés au récepteur "quorel".
// Réglages dans le magasin, sous "/pageEditeur" :
// "muette" (la page ne poste rien), "collab" (elle collabore : ses blocs,
// "reserver", "operations", "refus", "conflit" ; voir PageEditeurCollab.cpp).

#include "ServeurLocal/Familles/Famille.h"
#include "ServeurLocal/Familles/PageEditeurCollab.h"

namespace serveur {

namespace {

// The page is served in fragments joined around the settings. This one stops in the middle of a
// JavaScript statement, right after `var reglages = `, so a complete expression has to follow it
// directly. The style rules here are also the resting state of the page: when there is no host,
// `poserHote` clears its inline heights and the 240px minimum applies again.
const char* const debutDePage = R"HTML(<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Note</title>
<style>
  :root { color-scheme: light dark; }
  /* Le corps sous le titre : 56 points de chaque côté, comme l'en-tête de la note. */
  body { margin: 0; padding: 12px 56px; font: 15px/1.5 sans-serif; background: transparent; color: #1d1d1f; }
  body.sombre { color: #ececec; }
  .ProseMirror { white-space: pre-wrap; outline: none; min-height: 240px; }
  .ProseMirror:empty::before { content: attr(data-placeholder); opacity: 0.45; }
  .bloc { min-height: 1.5em; outline: none; }
  .bloc[data-reserve] { opacity: 0.6; }
  .bloc[data-reserve]::after { content: ' · ' attr(data-reserve); font-size: 12px; }
</style></head>
<body><div class="ProseMirror" contenteditable="true"></div>
<script>
(function () {
  var reglages = )HTML";

// Starts with the semicolon that ends the `reglages` assignment and stops inside an open `if
// (reglages.collab) {`, so what comes next runs in the same closure and sees `zone`, `etat`,
// `poster` and `editeur`. In `poser`, the Markdown is tested before `etat.collab` changes: during
// collaboration {markdown} alone leaves the text untouched, while {markdown, collab: null} writes
// it and then ends collaboration. `mesurer` comes last, to measure the new text under the new
// host. Heights are rounded up before comparison: 300.2 posts 301, then 300.9 posts nothing.
// Resetting `blocsDits` to '[]' makes a non-empty list go out again, while an empty one stays
// silent.
const char* const finDePage = R"HTML(;
  var zone = document.querySelector('.ProseMirror');
  var invite = 'Page de démonstration, en texte simple : écrivez en Markdown, # pour un titre, - pour une liste, ' +
    '- [ ] pour une tâche.';
  // Sans bloc, rien à dire : une page sans id de bloc ne poste pas "blocs".
  var etat = { note: null, collab: null, blocsDits: '[]' };
  function poster(m) {
    if (reglages.muette) return;
    var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quorel;
    if (h) h.postMessage(m);
  }
  var editeur = {
    poser: function (p) {
      if (!p) return false;
      if (typeof p.mode === 'string') document.body.className = p.mode;
      if ('noteOuverte' in p) etat.note = p.noteOuverte;
      // Cette page n'a pas de menu « / » : son invite dit ce qu'elle fait, à la place de celle de l'application.
      if (typeof p.placeholder === 'string') zone.setAttribute('data-placeholder', p.placeholder ? invite : '');
      if ('lectureSeule' in p || 'modeDeNote' in p)
        zone.contentEditable = (p.lectureSeule || p.modeDeNote === 'lecture') ? 'false' : 'true';
      // En collaboration, les blocs viennent du service, pas du Markdown posé.
      if (typeof p.markdown === 'string' && !(etat.collab && !('collab' in p))) zone.textContent = p.markdown;
      if ('collab' in p) {
        etat.collab = p.collab;
        if (editeur.collab) editeur.collab(p.collab);
      }
      if ('hote' in p) poserHote(p.hote);
      mesurer();
      return true;
    },
    // Les fils par bloc : la page redit où sont ses blocs, l'application pose leurs pastilles.
    commentaires: function () { etat.blocsDits = '[]'; direLesBlocs(); },
    purger: function () { poster({ type: 'purgee', ok: true }); },
    // La bande en vue que l'application rapporte, gardée pour qui la lit.
    visible: function (haut, bas) { editeur.bande = [haut, bas]; },
    chercher: function () {},
    focaliser: function (ou) { placer(ou); },
    allerA: function () {},
    allerAuBloc: function () {}
  };
  window.quorelEditeur = editeur;
  // Le curseur dans la zone, au début ("debut") ou à la fin.
  function placer(ou) {
    zone.focus();
    var plage = document.createRange();
    plage.selectNodeContents(zone);
    plage.collapse(ou === 'debut');
    var s = window.getSelection();
    s.removeAllRanges();
    s.addRange(plage);
  }
  // Un clic dans la page hors de la zone (sous sa dernière ligne, dans ses
  // marges) y met le curseur, à la fin : la frappe qui suit va au corps.
  document.addEventListener('mousedown', function (e) {
    if (e.button !== 0 || zone.contains(e.target) || zone.contentEditable !== 'true') return;
    e.preventDefault();
    placer('fin');
  });
  // Un hôte qui grandit avec la page ("hote": {"hauteurMin": n}) : la page tient au
  // moins n points et lui dit la hauteur de son contenu ("hauteur", "px") à chaque
  // changement ; sans hôte, elle remplit sa vue et ne dit rien.
  function poserHote(h) {
    etat.hote = h && typeof h.hauteurMin === 'number' ? h : null;
    zone.style.minHeight = etat.hote ? '0' : '';
    document.body.style.boxSizing = etat.hote ? 'border-box' : '';
    document.body.style.minHeight = etat.hote ? Math.max(0, etat.hote.hauteurMin) + 'px' : '';
    etat.ditePx = null;
  }
  function mesurer() {
    if (!etat.hote) return;
    var px = Math.ceil(document.body.getBoundingClientRect().height);
    if (px === etat.ditePx) return;
    etat.ditePx = px;
    poster({ type: 'hauteur', px: px });
  }
  // Où sont les blocs qui ont un id (en points de la vue), dit quand cela change.
  function direLesBlocs() {
    var blocs = [];
    Array.prototype.forEach.call(zone.querySelectorAll('[data-bloc]'), function (d) {
      var r = d.getBoundingClientRect();
      blocs.push({ id: d.dataset.bloc, haut: r.top, bas: r.bottom, droite: r.right });
    });
    var dit = JSON.stringify(blocs);
    if (dit === etat.blocsDits) return;
    etat.blocsDits = dit;
    var m = { type: 'blocs', blocs: blocs };
    if (etat.note) m.note = etat.note;
    poster(m);
  }
  editeur.direLesBlocs = direLesBlocs;
  if (window.ResizeObserver) new ResizeObserver(function () { mesurer(); direLesBlocs(); }).observe(document.body);
  window.addEventListener('scroll', direLesBlocs);
  zone.addEventListener('input', function () {
    var m = { type: 'texte', markdown: zone.innerText };
    if (etat.note) m.note = etat.note;
    poster(m);
    if (etat.collab) {
      var e = { type: 'etatEcriture', etat: 'modifie' };
      if (etat.note) e.note = etat.note;
      poster(e);
    }
  });
  if (reglages.collab) {
)HTML";

// Closes the collaboration branch, then posts "pret" with or without collaboration. It has to stay
// the last statement: by then `window.quorelEditeur` exists and the collaboration script has run,
// so the application can call the editor as soon as it gets the message. The `!!` makes `collab` a
// real boolean.
const char* const finDePage2 = R"HTML(
  }
  poster({ type: 'pret', collab: !!reglages.collab });
})();
</script></body></html>
)HTML";

}  // namespace

void routesPageEditeur(Routeur& r) {
    r.magasin("pageEditeur", {"pageEditeur"});
    // The page is put together again at each request, so a setting changed in the store shows at
    // the next load, not in a page already open.
    r.ajouter("GET", "/editeur-note", [](Appel& a) {
        // These defaults hold for whatever the store lacks: with no "pageEditeur" object, the page
        // posts its messages and does not collaborate.
        Json reglages = {{"muette", false}, {"collab", false}};
        // `contains` goes first because `[]` on a missing key would add it to the store, just by
        // serving the page.
        if (a.donnees.contains("pageEditeur") && a.donnees["pageEditeur"].is_object()) {
            // Only these two names are copied; another key under "pageEditeur" never reaches the
            // page.
            for (const char* cle : {"muette", "collab"}) {
                const auto it = a.donnees["pageEditeur"].find(cle);
                // A value that is not a boolean leaves the default. Without this test the text
                // "false" would count as true in the page's script: {"collab": "false"} would turn
                // collaboration on.
                if (it != a.donnees["pageEditeur"].end() && it->is_boolean())
                    reglages[cle] = *it;
            }
        }
        // Gives for example {"muette":false,"collab":true}, which JavaScript reads as an object
        // literal. `dump` does not escape "<", so a free-text setting added here could close the
        // script element early.
        const std::string json = reglages.dump();
        a.res.status = 200;
        // The order is fixed, since each fragment finishes the syntax the previous one left open.
        // The collaboration script is sent even when `collab` is false, as the test happens in the
        // browser; a syntax error in it would therefore stop the whole page script. The first
        // fragment becomes a std::string because two C strings cannot be joined with `+`.
        a.res.set_content(std::string(debutDePage) + json + finDePage + scriptCollabDeLaPage + finDePage2,
                          "text/html; charset=utf-8");
    });
}

}  // namespace serveur
