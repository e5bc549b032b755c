/*
 * Drives a note editor that runs as a web page inside a native view. The host hands its inputs to
 * poser(), which loads the page or sends it what changed; the page answers with messages that
 * recevoir() checks and turns into signals, host callbacks or transport calls. Nothing of the note
 * is sent before the page reports itself ready, and devenirPrete() then forgets what the previous
 * page had received and sends the whole note. The "last sent" fields describe the loaded page and
 * decide between a full and a partial update. In collaborative mode a key and a note identifier
 * tie the transport's calls to the open note, and leaving goes through a purge before the view is
 * disconnected.
 */
#include "UI/Editeur/CoordinateurEditeurWeb.h"

#include "Core/Annulation.h"
#include "Core/Apparence/PieceJointe.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Json/Json.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Editeur/PastillesDesBlocs.h"
#include "UI/Editeur/Reserve.h"
#include "UI/Theme.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMimeDatabase>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

using Plateforme::FinDeChargement;
using Plateforme::MessageDePage;

// Ce que le transport voit du coordinateur.
class CoordinateurEditeurWeb::Page final : public PageCollab {
public:
    explicit Page(CoordinateurEditeurWeb* c) : c_(c) {}
    // The window must be shown, not minimised, and have a native handle that is exposed on screen.
    // A widget whose window has no handle yet counts as not visible.
    bool visible() const override {
        // La fenêtre du widget de la page, où qu'on l'ait posé.
        QWidget* w = c_->vue_ ? c_->vue_->widget() : nullptr;
        if (!w)
            return false;
        QWidget* fenetre = w->window();
        return fenetre->isVisible() && !fenetre->isMinimized() && fenetre->windowHandle() &&
               fenetre->windowHandle()->isExposed();
    }
    bool prete() const override { return c_->prete_; }
    std::optional<qint64> cleCollabPosee() const override { return c_->cleCollabPosee_; }
    // A body that cannot be read as an object comes back empty and is then dropped by
    // appelerLaPage(), except for "acquitter", where it becomes a failure the page can handle.
    void appeler(const QString& entree, const QByteArray& json, const QString& note) override {
        c_->appelerLaPage(entree, corpsPourLaPage(entree, json), note);
    }
    void acquitterEchec(std::optional<int> statut, const QString& note) override {
        // A status of 409 gives {"echec":{"status":409}}; without a status the page receives
        // {"echec":{}}.
        const QByteArray json =
            statut ? "{\"echec\":{\"status\":" + QByteArray::number(*statut) + "}}" : QByteArray("{\"echec\":{}}");
        c_->appelerLaPage(QStringLiteral("acquitter"), json, note);
    }
    void reserves(const QList<QPair<QString, QString>>& blocs) override {
        QJsonArray liste;
        for (const auto& [bloc, libelle] : blocs)
            liste.append(QJsonObject{{QStringLiteral("bloc"), bloc}, {QStringLiteral("libelle"), libelle}});
        // The list goes straight to appelerLaPage(), because corpsPourLaPage() keeps only JSON
        // objects and would turn this array into an empty body.
        if (c_->noteCollab_)
            c_->appelerLaPage(QStringLiteral("reserves"), QJsonDocument(liste).toJson(QJsonDocument::Compact),
                              *c_->noteCollab_);
    }
    // The answer does not come back from this call: the page posts a "purgee" message, handled in
    // recevoir().
    void purgerLaPage() override {
        if (c_->prete_ && c_->cleCollabPosee_)
            c_->evaluer(QStringLiteral("window.quorelEditeur?.purger?.()"));
    }

private:
    CoordinateurEditeurWeb* c_;
};

CoordinateurEditeurWeb::CoordinateurEditeurWeb(Plateforme::VueWeb* vue, QObject* parent)
    : EditeurNoteWeb(parent), vue_(vue), vueEditeur_(new VueEditeurWeb), page_(std::make_unique<Page>(this)) {
    connect(vue, &Plateforme::VueWeb::message, this, &CoordinateurEditeurWeb::recevoir);
    connect(vue, &Plateforme::VueWeb::chargementFini, this, &CoordinateurEditeurWeb::fini);
    vueEditeur_->heberger(vue->widget());
    pastilles_ = new PastillesDesBlocs(vueEditeur_, vue->widget(), this);
    // The host's callback is looked up in e_ at each click, so a later poser() can replace it
    // without any reconnection.
    pastilles_->surClic = [this](const QString& bloc) {
        if (e_ && e_->surFilsDuBloc)
            e_->surFilsDuBloc(bloc);
    };
    brancherLaVue();
    // L'aspect de la vue change (mode choisi, bureau, fenêtre) : le fond de la vue et la page le reçoivent sans
    // attendre une autre pose.
    QPointer<CoordinateurEditeurWeb> moi(this);
    Theme::suivreAspect(vueEditeur_, [moi] {
        if (moi)
            moi->suivreLApparence();
    });
    poserLeFond();
}

void CoordinateurEditeurWeb::poserLeFond() {
    // Le fond de page de la palette sous la page : pas de blanc du moteur là où la page ne peint rien.
    if (vue_)
        vue_->poserFond(Theme::couleur(&Palette::fond, vueEditeur_));
}

// The dark flag is read from the widget and not from the host's inputs, which is why a change of
// system or window appearance can call for a new pose by itself.
CoordinateurEditeurWeb::Apparence CoordinateurEditeurWeb::apparenceDe(const EntreesEditeurNoteWeb& e) const {
    return {e.theme, vueEditeur_ && Theme::aspect(vueEditeur_) == Aspect::sombre, e.echelle};
}

void CoordinateurEditeurWeb::suivreLApparence() {
    poserLeFond();
    if (!e_)
        return;
    const Apparence apparence = apparenceDe(*e_);
    // The background was already repainted above; the page itself is spared a pose when theme,
    // darkness and scale are all the same.
    if (aPoser_ && *aPoser_ == apparence)
        return;
    // Stored before the pose because poserLaNote() takes the theme and mode from here. If the page
    // is not ready the pose does nothing, and the stored value serves when devenirPrete() poses
    // the note.
    aPoser_ = apparence;
    poserLaNote(true);
}

CoordinateurEditeurWeb::~CoordinateurEditeurWeb() {
    // The callbacks held by the view capture this object, so they are removed first, whoever owns
    // the view afterwards.
    debrancher();
    // Posée dans la mise en page de l'hôte, la vue est à lui ; sinon elle part avec nous.
    if (vueEditeur_ && !vueEditeur_->parent())
        delete vueEditeur_.data();
}

void CoordinateurEditeurWeb::brancherLaVue() {
    QPointer<CoordinateurEditeurWeb> moi(this);
    Plateforme::PolitiqueDePage politique;
    politique.naviguer = [moi](const Plateforme::DemandeDeNavigation& d) {
        return navigationPermise(d, moi ? moi->adresse_ : QUrl());
    };
    // No window is created in the application: the address goes to ouvrirAuDehors(), which sorts
    // it by scheme.
    politique.nouvelleFenetre = [](const QUrl& adresse) {
        if (!adresse.isEmpty())
            ouvrirAuDehors(adresse);
    };
    politique.choisirDesFichiers = [](const Plateforme::DemandeDeFichiers& d) {
        const ChoixDeFichiers choix = choixPour(d);
        // When selecteurDeFichiers is set it answers in place of the native dialog.
        return selecteurDeFichiers ? selecteurDeFichiers(choix) : ouvrirLeSelecteur(choix);
    };
    vue_->poserPolitique(std::move(politique));
    // These two closures hold a bare this, while the view can outlive the coordinator inside the
    // host's layout. debrancher() must therefore clear them.
    vueEditeur_->surVisible = [this](double haut, double bas) { rapporterLaBande(haut, bas); };
    vueEditeur_->surZone = [this](double y, bool defilee, bool enBas) { rapporterLaZone(y, defilee, enBas); };
}

PageCollab* CoordinateurEditeurWeb::pageCollab() const {
    return page_.get();
}

QWidget* CoordinateurEditeurWeb::widget() {
    return vueEditeur_;
}

// Only the path changes: "/app" and "/app/" both give "/app/editeur-note", and an empty path gives
// "/editeur-note".
QUrl CoordinateurEditeurWeb::adresseDeLaPage(const QUrl& base) {
    QUrl adresse = base;
    QString chemin = adresse.path();
    if (!chemin.endsWith(u'/'))
        chemin += u'/';
    adresse.setPath(chemin + QStringLiteral("editeur-note"));
    return adresse;
}

namespace {

int portEffectif(const QUrl& url) {
    const QString schema = url.scheme().toLower();
    return url.port(schema == QLatin1String("https") ? 443 : schema == QLatin1String("http") ? 80 : -1);
}

// Une mesure en points postée par la page : un nombre fini, ramené à ce qu'un
// widget peut mesurer ; rien pour tout le reste.
std::optional<double> mesureDeLaPage(const QJsonValue& v, double plancher) {
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    // With a floor of 0, a height of -5 becomes 0; a value above QWIDGETSIZE_MAX is brought down
    // to it.
    return std::clamp(v.toDouble(), plancher, double(QWIDGETSIZE_MAX));
}

}  // namespace

// A message counts only if it comes from the main frame and from the same scheme, host and
// effective port as the editor's address. Until poser() has set that address, every message is
// refused.
bool CoordinateurEditeurWeb::accepte(const MessageDePage& m, const QUrl& adresse) {
    if (!m.cadrePrincipal || !adresse.isValid() || adresse.host().isEmpty())
        return false;
    const QUrl origine(m.origine);
    return origine.isValid() && origine.scheme().compare(adresse.scheme(), Qt::CaseInsensitive) == 0 &&
           origine.host().compare(adresse.host(), Qt::CaseInsensitive) == 0 &&
           portEffectif(origine) == portEffectif(adresse);
}

// Accepts 6 to 16 characters from a-z and 0-9. poser() places the identifier between quotes in a
// script, so this rule also keeps quotes and backslashes out of that string.
bool CoordinateurEditeurWeb::idDeBlocValide(const QString& id) {
    if (id.size() < 6 || id.size() > 16)
        return false;
    for (const QChar c : id)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// Parsing and writing the body again means that only a well-formed object reaches the script built
// by appelerLaPage(). An unreadable body gives an empty array, which means "send nothing", but an
// "acquitter" becomes a failure so that the page still gets an answer.
QByteArray CoordinateurEditeurWeb::corpsPourLaPage(const QString& entree, const QByteArray& corps) {
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(corps, &erreur);
    if (erreur.error == QJsonParseError::NoError && doc.isObject())
        return doc.toJson(QJsonDocument::Compact);
    if (entree == QLatin1String("acquitter"))
        return QByteArrayLiteral("{\"echec\":{}}");
    return {};
}

QString CoordinateurEditeurWeb::modeAnnonce() const {
    if (!e_)
        return QStringLiteral("ecriture");
    // Read-only wins over the role: a note open for comments but marked lectureSeule is announced
    // as "lecture".
    if (e_->lectureSeule || e_->modeDuRole == ModeDeNote::lecture)
        return QStringLiteral("lecture");
    return e_->modeDuRole == ModeDeNote::commentaire ? QStringLiteral("commentaire") : QStringLiteral("ecriture");
}

void CoordinateurEditeurWeb::poser(const EntreesEditeurNoteWeb& e) {
    // The first pose and the retry are worked out before e_ and derniereReprise_ are overwritten
    // below, since they compare the new inputs with the old ones.
    const bool premiere = !e_;
    const bool reprise = !premiere && e.reprise != derniereReprise_;
    if (transport_ != e.transport)
        changerDeTransport(e.transport);
    e_ = e;
    derniereReprise_ = e.reprise;
    const Apparence apparence = apparenceDe(e);
    const bool apparenceChangee = !aPoser_ || *aPoser_ != apparence;
    aPoser_ = apparence;
    // The request is only noted here. servirLeCurseur() carries it out once the page is ready and
    // holds the note, and the number keeps one request from being served twice.
    if (e.curseur != derniereDemandeCurseur_) {
        derniereDemandeCurseur_ = e.curseur;
        curseurDebut_ = e.curseurAuDebut;
        curseurEnAttente_ = true;
    }
    if (!vue_)
        return;
    // The page is loaded on the first pose, when the retry number changes or when the address
    // changes. Each of these cases ends the pose here: the note and the search are sent by
    // devenirPrete() once the page answers.
    if (premiere || reprise || adresse_ != adresseDeLaPage(e.base)) {
        adresse_ = adresseDeLaPage(e.base);
        poserEchec(false);
        // Une page de la réserve déjà chargée à cette adresse n'est pas rechargée.
        if (premiere && !vue_->enChargement() && vue_->adresse() == adresse_) {
            // Such a page may have announced itself before this object was connected to the view,
            // so it is asked directly instead of waiting for a message that may already be gone.
            demanderSiPrete();
            return;
        }
        Reserve::recopierLaSession(vue_, adresse_);
        vue_->charger(adresse_, delaiDeChargementMs);
        return;
    }
    // The note goes first, so that the title or block aimed at below belongs to the text the page
    // has just received.
    poserLaNote(apparenceChangee);
    // Un aller au titre ou au bloc part une fois par demande.
    if (e.allerAuTitre != dernierTitre_) {
        // An empty request is remembered too, which lets the same title be asked for again: 2,
        // then none, then 2 jumps twice.
        dernierTitre_ = e.allerAuTitre;
        if (e.allerAuTitre)
            allerAuTitre(*e.allerAuTitre);
    }
    if (e.allerAuBloc != dernierBloc_) {
        dernierBloc_ = e.allerAuBloc;
        if (e.allerAuBloc && idDeBlocValide(*e.allerAuBloc))
            evaluer(QStringLiteral("window.quorelEditeur?.allerAuBloc('") + *e.allerAuBloc + QStringLiteral("')"));
    }
    poserLaRecherche();
}

void CoordinateurEditeurWeb::poserLaRecherche() {
    // La recherche part une fois par numéro de demande, à une page prête
    // (celle qui se charge encore la recevra en se disant prête).
    if (!e_ || !vue_ || !prete_)
        return;
    // The absence of a search counts as a value of its own, so closing a search and reopening it
    // under the same number sends it again.
    const std::optional<int> n = e_->recherche ? std::optional<int>(e_->recherche->n) : std::nullopt;
    if (n == derniereRecherche_)
        return;
    derniereRecherche_ = n;
    if (e_->recherche)
        chercher(*e_->recherche);
}

namespace {

// Le surlignage du titre N : un cadre à la couleur des liens, qui s'efface.
QString scriptDeSurlignage(int titre) {
    // The index counts h1 to h3 together from zero, in document order. The rectangle is relative
    // to the visible area, so the scroll offsets are added to place an absolute frame in the
    // document. The fixed id lets a new highlight remove the previous one; the frame fades from
    // 1000 ms and is removed at 1350, after its 300 ms transition. In this text %1 is the only
    // marker that arg() replaces, as no digit follows the percent sign of "14%".
    return QStringLiteral(R"JS((function (n) {
  var t = document.querySelectorAll('.ProseMirror h1, .ProseMirror h2, .ProseMirror h3')[n];
  if (!t) return;
  var ancien = document.getElementById('quorel-surlignage-titre');
  if (ancien) ancien.remove();
  var r = t.getBoundingClientRect();
  var s = document.createElement('div');
  s.id = 'quorel-surlignage-titre';
  s.style.cssText = 'position:absolute;pointer-events:none;z-index:5;border-radius:6px;' +
    'background:color-mix(in srgb, var(--link, #7c3aed) 14%, transparent);transition:opacity 0.3s ease-out;' +
    'left:' + (r.left + window.scrollX - 6) + 'px;top:' + (r.top + window.scrollY - 2) + 'px;' +
    'width:' + (r.width + 12) + 'px;height:' + (r.height + 4) + 'px;';
  document.body.appendChild(s);
  setTimeout(function () { s.style.opacity = '0'; }, 1000);
  setTimeout(function () { s.remove(); }, 1350);
})(%1))JS")
        .arg(titre);
}

// Uses the same selector as the highlight, so the ranks computed from these heights point to the
// same titles. Adding scrollY gives positions in the document that do not depend on the scrolling.
const QString scriptDesHautsDeTitres = QStringLiteral(
    "Array.from(document.querySelectorAll('.ProseMirror h1, .ProseMirror h2, .ProseMirror h3'))\n"
    "  .map(function (t) { return t.getBoundingClientRect().top + window.scrollY; })");

// An absent text becomes an explicit null, so the key stays present in the object sent to the
// page.
QJsonValue enJson(const std::optional<QString>& texte) {
    return texte ? QJsonValue(*texte) : QJsonValue();
}

QJsonArray fichiersEnJson(const QList<FichierJoint>& fichiers) {
    QJsonArray liste;
    for (const auto& f : fichiers)
        liste.append(QJsonObject{{QStringLiteral("url"), f.url}, {QStringLiteral("mention"), enJson(f.mention)}});
    return liste;
}

// Null and an empty array are different answers: the first means that no list was given, the
// second that the list has no pages.
QJsonValue pagesEnJson(const std::optional<QList<PageDeNote>>& pages) {
    if (!pages)
        return QJsonValue();
    QJsonArray liste;
    for (const auto& p : *pages) {
        QJsonObject o{{QStringLiteral("id"), p.id}, {QStringLiteral("titre"), p.titre}};
        if (p.icone)
            o.insert(QStringLiteral("icone"), *p.icone);
        liste.append(o);
    }
    return liste;
}

// Le script d'une pose : la charge en tableau d'un élément, prise par "[0]".
QString scriptDePose(const QJsonObject& charge) {
    return QStringLiteral("window.quorelEditeur?.poser(") +
           QString::fromUtf8(QJsonDocument(QJsonArray{charge}).toJson(QJsonDocument::Compact)) + QStringLiteral("[0])");
}

}  // namespace

void CoordinateurEditeurWeb::allerAuTitre(int titre) {
    if (!vue_)
        return;
    evaluer(QStringLiteral("window.quorelEditeur?.allerA(%1)").arg(titre));
    // The script measures the heading when it runs, so it is put off until after the jump asked
    // for just above. The handle is kept so that debrancher() can let go of the pending call.
    surlignage_ = Plateforme::Horloge::courante().programmer(delaiDuSurlignageMs, this,
                                                             [this, titre] { evaluer(scriptDeSurlignage(titre)); });
}

// The query is user text. Passing it as a JSON argument, and not pasting it between quotes, keeps
// quotes and line breaks in it from altering the script.
void CoordinateurEditeurWeb::chercher(const DemandeRecherche& demande) {
    const QJsonObject o{{QStringLiteral("requete"), demande.requete}, {QStringLiteral("sens"), demande.sens}};
    evaluer(QStringLiteral("(function(o){window.quorelEditeur?.chercher(o.requete, o.sens);})(") +
            QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QStringLiteral(")"));
}

// Returns the index of the last title at or above y + 96, or -1 if there is none. With titles at
// 0, 300 and 800 and y at 250, the limit is 346 and the rank is 1. A single value that is not a
// number empties the list and gives -1.
int CoordinateurEditeurWeb::rangDuTitre(const QVariant& hauts, double y, bool defilee, bool enBas) {
    QList<double> liste;
    if (hauts.typeId() == QMetaType::QVariantList)
        for (const QVariant& h : hauts.toList()) {
            bool nombre = false;
            const double v = h.toDouble(&nombre);
            if (!nombre) {
                liste.clear();
                break;
            }
            liste.append(v);
        }
    // At the bottom of a scrolled note the last title wins even if it lies below the limit, since
    // a short final section may never rise that far.
    if (defilee && enBas && !liste.isEmpty())
        return int(liste.size()) - 1;
    int rang = -1;
    for (int i = 0; i < liste.size(); ++i)
        if (liste[i] <= y + 96)
            rang = i;
    return rang;
}

void CoordinateurEditeurWeb::rapporterLaZone(double y, bool defilee, bool enBas) {
    // Ranks are reported only when the host has given a minimum height. The heights come back
    // later, by which time the coordinator may be gone, hence the guarded pointer.
    if (!prete_ || !hote() || !vue_)
        return;
    QPointer<CoordinateurEditeurWeb> moi(this);
    vue_->evaluer(scriptDesHautsDeTitres, [moi, y, defilee, enBas](const QVariant& hauts) {
        if (moi)
            emit moi->rangChange(rangDuTitre(hauts, y, defilee, enBas));
    });
}

void CoordinateurEditeurWeb::rapporterLaBande(double haut, double bas) {
    if (prete_ && hote())
        evaluer(QStringLiteral("window.quorelEditeur?.visible?.(%1, %2)").arg(haut).arg(bas));
}

bool CoordinateurEditeurWeb::navigationPermise(const Plateforme::DemandeDeNavigation& d, const QUrl& adresse) {
    // A clicked link leaves the view whatever its origin: it is handed to the outside and the
    // navigation is refused, so the editor page stays in place.
    if (d.lien && !d.adresse.isEmpty()) {
        ouvrirAuDehors(d.adresse);
        return false;
    }
    // What remains to be judged is the main frame going to a known address. Subframes, empty
    // addresses and navigations made before the editor's address is set go through.
    if (!d.cadrePrincipal || d.adresse.isEmpty() || !adresse.isValid() || adresse.isEmpty())
        return true;
    return d.adresse.scheme().compare(adresse.scheme(), Qt::CaseInsensitive) == 0 &&
           d.adresse.host().compare(adresse.host(), Qt::CaseInsensitive) == 0 &&
           portEffectif(d.adresse) == portEffectif(adresse);
}

// Web addresses go to the browser and mailto to the mail handler; an address with another scheme
// is ignored.
void CoordinateurEditeurWeb::ouvrirAuDehors(const QUrl& adresse) {
    const QString schema = adresse.scheme().toLower();
    if (schema == QLatin1String("http") || schema == QLatin1String("https"))
        Plateforme::OuvreurDeLiens::courant().ouvrir(adresse);
    else if (schema == QLatin1String("mailto"))
        Plateforme::OuvreurDeLiens::courant().ouvrirCourriel(adresse);
}

// Only the choice of one or several files comes from the page's request; the accepted types come
// from the application.
CoordinateurEditeurWeb::ChoixDeFichiers CoordinateurEditeurWeb::choixPour(const Plateforme::DemandeDeFichiers& d) {
    ChoixDeFichiers choix;
    choix.plusieurs = d.plusieurs;
    choix.types.append(QStringLiteral("image/*"));
    // Un type de repli qui vaudrait pour tout fichier n'ouvre pas le sélecteur à tout.
    for (const QString& t : PieceJointe::typesAcceptes())
        if (!choix.types.contains(t) && t != QLatin1String("application/octet-stream"))
            choix.types.append(t);
    return choix;
}

QStringList CoordinateurEditeurWeb::ouvrirLeSelecteur(const ChoixDeFichiers& choix) {
    const QMimeDatabase base;
    QStringList motifs;
    for (const QString& type : choix.types) {
        QList<QMimeType> types;
        if (type.endsWith(QLatin1String("/*"))) {
            const QString famille = type.chopped(1);
            for (const QMimeType& t : base.allMimeTypes())
                if (t.name().startsWith(famille))
                    types.append(t);
        } else {
            types.append(base.mimeTypeForName(type));
        }
        // Several types can share a pattern, so duplicates are dropped. A name unknown to the
        // database gives an invalid type without patterns and adds nothing.
        for (const QMimeType& t : types)
            for (const QString& motif : t.globPatterns())
                if (!motifs.contains(motif))
                    motifs.append(motif);
    }
    Plateforme::DemandeDOuverture demande;
    demande.types = {{QStringLiteral("Fichiers acceptés"), motifs}};
    demande.plusieurs = choix.plusieurs;
    return Plateforme::DialoguesDeFichiers::courant().ouvrir(demande, nullptr);
}

void CoordinateurEditeurWeb::demanderSiPrete() {
    if (!vue_)
        return;
    QPointer<CoordinateurEditeurWeb> moi(this);
    // The script answers 0 when the editor object is missing, 1 when it exists, and 2 when it also
    // has a collab function.
    vue_->evaluer(QStringLiteral("(function () { var m = window.quorelEditeur; return m ? (typeof m.collab === "
                                 "'function' ? 2 : 1) : 0; })()"),
                  [moi](const QVariant& r) {
                      // The "pret" message may have arrived while the question was on its way.
                      // Becoming ready a second time would erase what has been posed since.
                      if (!moi || moi->prete_ || !moi->vue_)
                          return;
                      bool nombre = false;
                      const int n = r.toInt(&nombre);
                      if (nombre && n > 0) {
                          moi->devenirPrete(n == 2);
                          return;
                      }
                      // Pas de page alors que le chargement est fini : on recharge.
                      if (!moi->vue_->enChargement() && moi->adresse_.isValid()) {
                          Reserve::recopierLaSession(moi->vue_, moi->adresse_);
                          moi->vue_->charger(moi->adresse_, delaiDeChargementMs);
                      }
                  });
}

std::optional<QString> CoordinateurEditeurWeb::cheminDeFichier(const QString& url, const QUrl& adresse) {
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.hasQuery() || u.hasFragment() ||
        u.scheme().compare(adresse.scheme(), Qt::CaseInsensitive) != 0 ||
        u.host().compare(adresse.host(), Qt::CaseInsensitive) != 0 || u.port() != adresse.port())
        return std::nullopt;
    const QString chemin = u.path().trimmed();
    if (!fichierInterne(chemin))
        return std::nullopt;
    return chemin;
}

void CoordinateurEditeurWeb::changerDeTransport(TransportCollab* nouveau) {
    // The transport is detached only if it still serves this page, so a coordinator that has taken
    // it over in the meantime is not cut off. Purges still awaited are ended as failed, because
    // their answer would no longer reach this transport.
    if (transport_ && transport_->page() == page_.get()) {
        transport_->poserPage(nullptr);
        transport_->terminerLesPurges(false);
    }
    transport_ = nouveau;
    if (transport_ && vue_ && prete_)
        transport_->poserPage(page_.get());
}

// Collaboration needs a page that supports it, a transport, and a session for the very note that
// is open. A page whose ability is not yet known counts as unable.
bool CoordinateurEditeurWeb::collabVoulue() const {
    return pageSaitCollab_.value_or(false) && e_ && e_->collab && transport_ && e_->noteOuverte &&
           *e_->noteOuverte == e_->collab->note;
}

// Tells whether the next pose must speak of collaboration. With key 7 in place, asking for key 7
// changes nothing and key 8 does. When collaboration is not wanted, a key still in place or a page
// that has been told nothing also calls for a message.
bool CoordinateurEditeurWeb::collabAChanger() const {
    if (!pageSaitCollab_.value_or(false))
        return false;
    if (collabVoulue())
        return !cleCollabPosee_ || *cleCollabPosee_ != e_->collab->cle || !collabDit_;
    return cleCollabPosee_.has_value() || !collabDit_;
}

std::optional<double> CoordinateurEditeurWeb::hote() const {
    if (!e_ || !e_->hauteurMin)
        return std::nullopt;
    // Rounding keeps tiny layout variations from causing a full pose: 500.2 and 500.4 both give
    // 500.
    return std::round(*e_->hauteurMin);
}

void CoordinateurEditeurWeb::poserLaNote(bool apparenceChangee) {
    if (!e_ || !e_->alimente || !prete_ || !vue_)
        return;
    const QString mode = modeAnnonce();
    const QString placeholder = e_->placeholder.value_or(QString());
    const bool presentationChangee =
        dernierPlaceholder_ != placeholder || derniereLecture_ != e_->lectureSeule || dernierMode_ != mode;
    const std::optional<double> hauteur = hote();
    const bool hauteurInchangee = dernierHote_ && *dernierHote_ == hauteur;
    const bool noteInchangee = derniereNotePosee_ && *derniereNotePosee_ == e_->noteOuverte;
    const bool collab = collabAChanger();
    // dernierPose_ is also updated by the "texte" messages, so when the host hands back what the
    // user has just typed, the texts are equal and the page is not posed again under the user's
    // cursor.
    if (aPose_ && dernierPose_ == e_->texte && !apparenceChangee && !presentationChangee && hauteurInchangee &&
        noteInchangee && !collab) {
        // Rien de la note n'a changé : seulement ce qui a bougé autour, et le
        // curseur demandé depuis (la page est posée : il se sert tout de suite).
        envoyerLesCommentaires(false);
        poserEnPartie();
        servirLeCurseur();
        if (e_->pose) {
            QPointer<CoordinateurEditeurWeb> moi(this);
            const QString texte = e_->texte;
            // The confirmation waits for the next turn of the event loop, so the host is not
            // called back from inside its own call to poser(). The callback is read from e_ at
            // that moment, in case it has been replaced or cleared.
            QTimer::singleShot(0, this, [moi, texte] {
                if (moi && moi->e_ && moi->e_->pose)
                    moi->e_->pose(texte);
            });
        }
        return;
    }
    QJsonObject charge{
        {QStringLiteral("theme"), aPoser_ ? aPoser_->theme : e_->theme},
        {QStringLiteral("mode"), aPoser_ && aPoser_->sombre ? QStringLiteral("sombre") : QStringLiteral("clair")},
        {QStringLiteral("echelle"), e_->echelle},
        {QStringLiteral("placeholder"), placeholder},
        {QStringLiteral("lectureSeule"), e_->lectureSeule},
        {QStringLiteral("modeDeNote"), mode},
        {QStringLiteral("noteOuverte"), enJson(e_->noteOuverte)},
        {QStringLiteral("hote"),
         hauteur ? QJsonValue(QJsonObject{{QStringLiteral("hauteurMin"), *hauteur}}) : QJsonValue()},
        {QStringLiteral("fichiers"), fichiersEnJson(e_->fichiersPourLaPage)},
        {QStringLiteral("pages"), pagesEnJson(e_->pagesPourLaPage)},
        {QStringLiteral("creerPages"), e_->creerPages},
    };
    // The text is left out when the page already holds it for the same note and collaboration does
    // not change. Switching to dark mode, for instance, sends the new appearance without replacing
    // the document.
    if (!(dernierPose_ == e_->texte && noteInchangee && !collab) || !aPose_)
        charge.insert(QStringLiteral("markdown"), e_->texte);
    if (collab) {
        collabDit_ = true;
        // The last reported write state belongs to the session being left. partirEnPurgeant()
        // relies on it when its delay runs out, so it must not carry over to the next one.
        derniereEcriture_.reset();
        if (collabVoulue()) {
            cleCollabPosee_ = e_->collab->cle;
            noteCollab_ = e_->collab->note;
            charge.insert(QStringLiteral("collab"),
                          QJsonObject{{QStringLiteral("acquitte"), e_->collab->acquitte},
                                      {QStringLiteral("version"), enJson(e_->collab->version)},
                                      {QStringLiteral("holder"), e_->collab->holder},
                                      {QStringLiteral("conteneurs"), true}});
        } else {
            cleCollabPosee_.reset();
            noteCollab_.reset();
            // An explicit null tells the page to leave collaboration; a missing key would say
            // nothing about it.
            charge.insert(QStringLiteral("collab"), QJsonValue());
        }
    }
    // Une mise en page qui ne s'écrit pas en JSON est laissée de côté.
    try {
        const QJsonDocument mep = QJsonDocument::fromJson(Json::encoder(e_->mep));
        if (mep.isObject())
            charge.insert(QStringLiteral("layout"), mep.object());
    } catch (const std::exception&) {
    }
    // What the page holds is recorded before the script runs, so a poser() arriving in the
    // meantime is compared with this pose and not with the one before.
    aPose_ = true;
    dernierPose_ = e_->texte;
    dernierPlaceholder_ = placeholder;
    derniereLecture_ = e_->lectureSeule;
    dernierMode_ = mode;
    dernierHote_ = hauteur;
    // The recorded block positions belong to the previous note and would put its badges beside the
    // wrong blocks.
    if (!noteInchangee)
        pastilles_->oublierLesPlaces();
    derniereNotePosee_ = e_->noteOuverte;
    derniersFichiers_ = e_->fichiersPourLaPage;
    dernieresPages_ = std::pair(e_->pagesPourLaPage, e_->creerPages);
    const QString texte = e_->texte;
    QPointer<CoordinateurEditeurWeb> moi(this);
    vue_->evaluer(scriptDePose(charge), [moi, texte](const QVariant&) {
        if (moi && moi->e_ && moi->e_->pose)
            moi->e_->pose(texte);
    });
    // The cursor comes after the script of the pose, since servirLeCurseur() requires aPose_ and
    // the text to be in place. A new note forces the comments to be sent even if their content is
    // equal.
    servirLeCurseur();
    envoyerLesCommentaires(!noteInchangee);
}

// Entre deux poses complètes : les fichiers, puis les sous-pages, quand ils ont changé.
void CoordinateurEditeurWeb::poserEnPartie() {
    // The last list exists only after a full pose, so a partial one never serves as the first. It
    // carries just the keys that changed.
    if (derniersFichiers_ && *derniersFichiers_ != e_->fichiersPourLaPage) {
        derniersFichiers_ = e_->fichiersPourLaPage;
        evaluer(scriptDePose(QJsonObject{{QStringLiteral("fichiers"), fichiersEnJson(e_->fichiersPourLaPage)}}));
    }
    const auto pages = std::pair(e_->pagesPourLaPage, e_->creerPages);
    if (dernieresPages_ && *dernieresPages_ != pages) {
        dernieresPages_ = pages;
        evaluer(scriptDePose(QJsonObject{{QStringLiteral("pages"), pagesEnJson(e_->pagesPourLaPage)},
                                         {QStringLiteral("creerPages"), e_->creerPages}}));
    }
}

ChargeDeCommentaires CoordinateurEditeurWeb::commentairesDeLaNote() const {
    // Counts that still belong to another note are replaced by an empty set for the open one,
    // keeping only the right to comment. Late data therefore does not appear on the wrong note.
    if (e_->commentairesPourLaPage.note == e_->noteOuverte)
        return e_->commentairesPourLaPage;
    ChargeDeCommentaires vide;
    vide.note = e_->noteOuverte;
    vide.peutCommenter = e_->commentairesPourLaPage.peutCommenter;
    return vide;
}

void CoordinateurEditeurWeb::envoyerLesCommentaires(bool force) {
    const ChargeDeCommentaires c = commentairesDeLaNote();
    // The native badges are refreshed on each call, while the page receives the counts only when
    // they differ from the last ones sent or when forced.
    pastilles_->poserLesComptes(c.compteurs, c.ouvert);
    if (!force && derniersCommentaires_ == c)
        return;
    derniersCommentaires_ = c;
    QJsonObject compteurs;
    for (auto it = c.compteurs.cbegin(); it != c.compteurs.cend(); ++it)
        compteurs.insert(it.key(), it.value());
    QJsonObject o{{QStringLiteral("compteurs"), compteurs}, {QStringLiteral("ouvert"), enJson(c.ouvert)}};
    if (c.peutCommenter)
        o.insert(QStringLiteral("peutCommenter"), *c.peutCommenter);
    evaluer(QStringLiteral("window.quorelEditeur?.commentaires?.(") +
            QString::fromUtf8(QJsonDocument(QJsonArray{o}).toJson(QJsonDocument::Compact)) + QStringLiteral("[0])"));
}

void CoordinateurEditeurWeb::servirLeCurseur() {
    // A request that cannot be served yet stays pending. In a read-only note it waits until
    // writing is allowed, and the next pose tries again.
    if (!curseurEnAttente_ || !prete_ || !aPose_ || !e_ || e_->lectureSeule || !vue_)
        return;
    curseurEnAttente_ = false;
    // The number is copied now because a newer request could replace it before the deferred signal
    // is emitted.
    const int numero = derniereDemandeCurseur_;
    QPointer<CoordinateurEditeurWeb> moi(this);
    QTimer::singleShot(0, this, [moi, numero] {
        if (moi)
            emit moi->curseurServi(numero);
    });
    // The native widget takes the focus before the page is asked to place its cursor; without it,
    // keystrokes would go on to another widget.
    if (QWidget* w = widget())
        w->setFocus(Qt::OtherFocusReason);
    evaluer(QStringLiteral("window.quorelEditeur?.focaliser?.('") +
            (curseurDebut_ ? QStringLiteral("debut") : QStringLiteral("fin")) + QStringLiteral("')"));
}

void CoordinateurEditeurWeb::evaluer(const QString& script) {
    if (vue_)
        vue_->evaluer(script);
}

// Waits until the messages the page had already posted have been received. The page posts a
// numbered mark behind them and the wait ends when recevoir() records it. Nothing is awaited if
// the page is not ready or holds no note.
QCoro::Task<> CoordinateurEditeurWeb::rattraper() {
    if (!vue_ || !prete_ || !aPose_)
        co_return;
    const qint64 n = ++rattrapages_;
    QPointer<CoordinateurEditeurWeb> moi(this);
    // Par le récepteur de la page, comme ses messages : la marque revient après ceux qu'elle a déjà postés.
    // Sans récepteur, rien ne reviendra.
    vue_->evaluer(QStringLiteral("(function () { var h = window.webkit && window.webkit.messageHandlers && "
                                 "window.webkit.messageHandlers.quorel; if (!h) return false; "
                                 "setTimeout(function () { h.postMessage({ type: 'rattrape', n: %1 }); }, 0); "
                                 "return true; })()")
                      .arg(n),
                  [moi, n](const QVariant& poste) {
                      if (moi && !poste.toBool())
                          moi->rattrape_ = std::max(moi->rattrape_, n);
                  });
    // La tâche nommée : g++ 12 détruit trop tôt certains temporaires d'une expression co_await.
    auto attente = Annulation::attendreTantQue(
        this, [moi, n] { return moi && moi->rattrape_ < n; }, delaiDeRattrapageMs, 5);
    co_await std::move(attente);
}

void CoordinateurEditeurWeb::appelerLaPage(const QString& entree, const QByteArray& json, const QString& note) {
    // A reply meant for a note that is no longer the collaborative one is dropped here, so it
    // cannot be applied to the note opened since. An empty body is the "send nothing" result of
    // corpsPourLaPage().
    if (json.isEmpty() || !prete_ || !cleCollabPosee_ || noteCollab_ != note)
        return;
    // The entry name is written into the script as a property, so it must be a plain JavaScript
    // identifier. The test on m lets a page without that function ignore the call.
    evaluer(QStringLiteral("(function (r) { var m = window.quorelEditeur; if (m && m.") + entree +
            QStringLiteral(") m.") + entree + QStringLiteral("(r); })(") + QString::fromUtf8(json) +
            QStringLiteral(")"));
}

void CoordinateurEditeurWeb::devenirPrete(bool collab) {
    pageSaitCollab_ = collab;
    if (e_ && e_->surCapacite)
        e_->surCapacite(collab);
    prete_ = true;
    // A page that has just announced itself holds nothing, even after a reload of the same
    // address. Everything remembered about the previous one is cleared before poserLaNote(), whose
    // comparisons then lead to a full pose with the text.
    dernierPose_.reset();
    derniereNotePosee_.reset();
    dernierMode_.reset();
    dernierHote_.reset();
    aPose_ = false;
    derniersCommentaires_.reset();
    pastilles_->oublierLesPlaces();
    cleCollabPosee_.reset();
    noteCollab_.reset();
    collabDit_ = false;
    // The transport receives the page after the old key and note are cleared, so it cannot take
    // the new page for one that is already collaborating; poserLaNote() sets the key below.
    if (transport_)
        transport_->poserPage(page_.get());
    poserEchec(false);
    emit pretChange(true);
    poserLaNote(false);
    // Une page nouvelle ne sait rien de la recherche en cours.
    derniereRecherche_.reset();
    poserLaRecherche();
}

void CoordinateurEditeurWeb::recevoir(const MessageDePage& m) {
    if (!accepte(m, adresse_))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(m.corps);
    const QJsonObject o = doc.object();
    if (!doc.isObject() || o.isEmpty() || !o.value(QStringLiteral("type")).isString())
        return;
    const QString type = o.value(QStringLiteral("type")).toString();
    // A message that names no note is accepted; one that does must name the open note. Text posted
    // just before a change of note is thus not taken for the text of the new one.
    const auto noteAccordee = [&] {
        const QJsonValue note = o.value(QStringLiteral("note"));
        return note.isUndefined() || (e_ && e_->noteOuverte && note.toString() == *e_->noteOuverte);
    };
    const bool collab = prete_ && cleCollabPosee_ && transport_;
    if (type == QLatin1String("pret")) {
        devenirPrete(o.value(QStringLiteral("collab")).toBool(false));
    } else if (type == QLatin1String("rattrape")) {
        const qint64 n = o.value(QStringLiteral("n")).toInteger();
        // Only a mark that was requested and that moves forward counts. After 3 requests with mark
        // 1 reached, 2 and 3 are accepted and 4 is ignored.
        if (n > rattrape_ && n <= rattrapages_)
            rattrape_ = n;
    } else if (type == QLatin1String("texte") && aPose_) {
        const QJsonValue markdown = o.value(QStringLiteral("markdown"));
        if (!markdown.isString() || !noteAccordee())
            return;
        // Recorded before the signal: the host may answer at once with poser() and the same text,
        // which must then be recognised as already in the page.
        dernierPose_ = markdown.toString();
        emit texteChange(markdown.toString());
    } else if (type == QLatin1String("miseEnPage") && aPose_) {
        const QJsonValue layout = o.value(QStringLiteral("layout"));
        if (!layout.isObject())
            return;
        try {
            emit miseEnPageChange(
                Json::decoder<MiseEnPageNote>(QJsonDocument(layout.toObject()).toJson(QJsonDocument::Compact)));
        } catch (const std::exception&) {
        }
    } else if (type == QLatin1String("ouvrirNote") && e_ && e_->ouvrirNote) {
        const QJsonValue id = o.value(QStringLiteral("id")), bloc = o.value(QStringLiteral("bloc"));
        if (id.isString())
            e_->ouvrirNote(id.toString(), bloc.isString() ? std::optional<QString>(bloc.toString()) : std::nullopt);
    } else if (type == QLatin1String("ouvrirFichier") && e_ && e_->ouvrirFichier) {
        const QJsonValue url = o.value(QStringLiteral("url"));
        if (!url.isString())
            return;
        // The page's address is reduced to an internal path; if it does not qualify, the request
        // is dropped and the host is not called.
        if (const auto chemin = cheminDeFichier(url.toString(), adresse_))
            e_->ouvrirFichier(*chemin, o.value(QStringLiteral("nom")).toString());
    } else if (type == QLatin1String("copier")) {
        const QJsonValue texte = o.value(QStringLiteral("texte"));
        if (texte.isString())
            Plateforme::PressePapiers::courant().ecrireTexte(texte.toString());
    } else if (type == QLatin1String("hauteur") && e_ && e_->hauteurMin) {
        if (const auto px = mesureDeLaPage(o.value(QStringLiteral("px")), 0))
            emit hauteurChange(*px);
    } else if (type == QLatin1String("menu") && vue_ && vueEditeur_) {
        vueEditeur_->menuOuvert = o.value(QStringLiteral("ouvert")).toBool(false);
    } else if (type == QLatin1String("montrer") && hote() && vueEditeur_) {
        // Unlike a height, a position can be negative when the target lies above the origin, hence
        // the negative floor. Both bounds must be valid or the view does not move.
        const auto haut = mesureDeLaPage(o.value(QStringLiteral("haut")), -QWIDGETSIZE_MAX),
                   bas = mesureDeLaPage(o.value(QStringLiteral("bas")), -QWIDGETSIZE_MAX);
        if (haut && bas)
            vueEditeur_->montrer(*haut, *bas, o.value(QStringLiteral("debut")).toBool(false));
    } else if (type == QLatin1String("recherche")) {
        const QJsonValue total = o.value(QStringLiteral("total")), courant = o.value(QStringLiteral("courant"));
        if (total.isDouble() && courant.isDouble() && e_ && e_->surRecherche)
            e_->surRecherche(total.toInt(), courant.toInt());
    } else if (type == QLatin1String("blocs") && aPose_) {
        if (!noteAccordee())
            return;
        if (auto places = PastillesDesBlocs::lire(o.value(QStringLiteral("blocs"))))
            pastilles_->poserLesPlaces(std::move(*places));
    } else if (type == QLatin1String("commenter")) {
        if (!noteAccordee() || !e_ || !e_->surCommenter)
            return;
        const QString bloc = o.value(QStringLiteral("bloc")).toString();
        // Without a block the request still goes to the host, with an empty optional in place of
        // the identifier.
        e_->surCommenter(bloc.isEmpty() ? std::nullopt : std::optional<QString>(bloc));
    } else if (type == QLatin1String("operations") && collab) {
        const QJsonValue note = o.value(QStringLiteral("note")), seq = o.value(QStringLiteral("seq")),
                         ops = o.value(QStringLiteral("operations"));
        // One field of the wrong type drops the whole batch, so the transport does not receive
        // operations without their note or sequence number.
        if (!note.isString() || !seq.isDouble() || !ops.isArray())
            return;
        transport_->envoyer(note.toString(), seq.toInteger(),
                            QJsonDocument(ops.toArray()).toJson(QJsonDocument::Compact), page_.get());
    } else if (type == QLatin1String("reserver") && collab) {
        const QJsonValue note = o.value(QStringLiteral("note"));
        if (!note.isString())
            return;
        QList<BlocDeclare> blocs;
        for (const auto& b : o.value(QStringLiteral("blocs")).toArray()) {
            const QJsonValue id = b.toObject().value(QStringLiteral("id")),
                             empreinte = b.toObject().value(QStringLiteral("empreinte"));
            // An incomplete block is left out by itself; the others are still reserved.
            if (id.isString() && empreinte.isString())
                blocs.append({id.toString(), empreinte.toString()});
        }
        const QJsonValue depuis = o.value(QStringLiteral("depuis"));
        transport_->reserver(note.toString(), blocs,
                             depuis.isString() ? std::optional<QString>(depuis.toString()) : std::nullopt);
    } else if (type == QLatin1String("conflit") && collab) {
        transport_->conflit(o.value(QStringLiteral("nombre")).toInteger(0),
                            o.value(QStringLiteral("copies")).toInteger(0));
    } else if (type == QLatin1String("refus") && collab) {
        const QString phrase = o.value(QStringLiteral("phrase")).toString();
        if (phrase.isEmpty())
            return;
        Toasts::Message t;
        t.texte = phrase;
        t.nature = Toasts::Nature::avertissement;
        Toasts::partage().poser(std::move(t));
    } else if (type == QLatin1String("purgee")) {
        const bool ok = o.value(QStringLiteral("ok")).toBool(false);
        // The transport is told first. Ending the departure disconnects the page and closes the
        // remaining purges as failed, so the reverse order would report a failure for a purge that
        // succeeded.
        if (transport_)
            transport_->terminerLesPurges(ok);
        terminerLaPartance(ok);
    } else if (type == QLatin1String("etatEcriture") && prete_ && cleCollabPosee_) {
        const QJsonValue etat = o.value(QStringLiteral("etat"));
        if (!etat.isString())
            return;
        // Kept even during a departure, where it decides the outcome if the page does not answer
        // in time. A state name missing from the table below is kept too, but not passed on.
        derniereEcriture_ = etat.toString();
        if (enPartance_ || !transport_ || !transport_->surEtatEcriture)
            return;
        static const QHash<QString, EtatNote> etats{{QStringLiteral("propre"), EtatNote::propre},
                                                    {QStringLiteral("modifie"), EtatNote::modifie},
                                                    {QStringLiteral("enregistrement"), EtatNote::enregistrement},
                                                    {QStringLiteral("enregistre"), EtatNote::enregistre},
                                                    {QStringLiteral("echec"), EtatNote::echec}};
        const auto it = etats.constFind(etat.toString());
        if (it == etats.constEnd())
            return;
        const QJsonValue note = o.value(QStringLiteral("note"));
        transport_->surEtatEcriture(*it, note.isString() ? std::optional<QString>(note.toString()) : std::nullopt);
    }
}

// Returns false when there is no purge to wait for or one is already under way; fin is then not
// called and the caller has to carry on alone. On true, fin runs once, after the page's answer or
// the delay.
bool CoordinateurEditeurWeb::partirEnPurgeant(std::function<void()> fin) {
    if (!prete_ || !cleCollabPosee_ || enPartance_ || !vue_)
        return false;
    // The last text known here is set aside so that it can be put on the clipboard if the purge
    // fails.
    const QString garde = dernierPose_.value_or(QString());
    // The host may close its own objects during the wait, so these callbacks are dropped now.
    if (e_) {
        e_->pose = {};
        e_->surRecherche = {};
        e_->surCapacite = {};
        e_->surCommenter = {};
    }
    if (vueEditeur_) {
        vueEditeur_->surVisible = {};
        vueEditeur_->surZone = {};
    }
    // This silences the signals emitted by the coordinator. Its slots still run, so recevoir() can
    // go on to receive "purgee" and the last write states.
    blockSignals(true);
    auto faite = std::make_shared<bool>(false);
    enPartance_ = [this, garde, fin, faite](bool ok) {
        // The page's answer and the time limit can both lead here; the shared flag lets only the
        // first one act.
        if (std::exchange(*faite, true))
            return;
        enPartance_ = {};
        limiteDePurge_.reset();
        if (!ok) {
            Plateforme::PressePapiers::courant().ecrireTexte(garde);
            Toasts::Message t;
            t.texte = NoteEditeurModele::messageDeFermeture;
            t.nature = Toasts::Nature::erreur;
            Toasts::partage().poser(std::move(t));
        }
        // The view is disconnected before fin runs and nothing touches the object afterwards, so
        // fin may delete the coordinator.
        debrancher();
        if (fin)
            fin();
    };
    // Sent once enPartance_ is set, so that the answer finds the departure it has to end.
    evaluer(QStringLiteral("window.quorelEditeur?.purger?.()"));
    // Sans réponse, seul un dernier état "enregistre" rapporté compte comme enregistré.
    limiteDePurge_ = Plateforme::Horloge::courante().programmer(
        delaiDePurgeMs, this, [this] { terminerLaPartance(derniereEcriture_ == QLatin1String("enregistre")); });
    return true;
}

void CoordinateurEditeurWeb::terminerLaPartance(bool ok) {
    // A copy is called because the function empties enPartance_ while it runs, which would
    // otherwise destroy its own captures.
    if (auto f = enPartance_)
        f(ok);
}

// Runs at the end of a departure and again in the destructor. The tests and the cleared vue_ make
// the second pass harmless, and they also stop later calls that check the view. The web view
// itself is not deleted here.
void CoordinateurEditeurWeb::debrancher() {
    if (transport_ && transport_->page() == page_.get()) {
        transport_->poserPage(nullptr);
        transport_->terminerLesPurges(false);
    }
    if (vue_) {
        disconnect(vue_, nullptr, this, nullptr);
        vue_->poserPolitique({});
    }
    if (vueEditeur_) {
        vueEditeur_->surVisible = {};
        vueEditeur_->surZone = {};
        vueEditeur_->menuOuvert = false;
    }
    surlignage_.reset();
    vue_ = nullptr;
    prete_ = false;
}

void CoordinateurEditeurWeb::fini(const FinDeChargement& fin) {
    // Only a failure is acted upon: a successful load does not prove that the editor has started,
    // and readiness comes from the page's own "pret" message or from demanderSiPrete().
    if (!fin.reussi())
        poserEchec(true);
}

void CoordinateurEditeurWeb::poserEchec(bool echec) {
    // The signal is emitted only on a real change, so the repeated resets in poser() and
    // devenirPrete() stay silent.
    if (echec_ == echec)
        return;
    echec_ = echec;
    emit echecChange(echec);
}
