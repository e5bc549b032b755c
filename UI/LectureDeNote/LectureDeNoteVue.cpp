/*
 * Shows one note's page read-only in a web view. recharger asks the model for the page under a key
 * made of the note and the theme; when the model signals a change, montrer brings the waiting
 * screen, the failure screen or the page to the front. The web view and its barrier live as a
 * pair, built on a ready state and destroyed as soon as the state is anything else. Links come
 * back from the barrier to suivre, while its rendered and failed reports go to the model.
 */
#include "UI/LectureDeNote/LectureDeNoteVue.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"
#include "Core/NotesCollab/LectureDeNoteModele.h"
#include "Plateforme/VueWeb/VueWeb.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Editeur/ApercuDeFichierJoint.h"
#include "UI/LectureDeNote/BarriereDeLecture.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>

namespace {

// Le nom d'un fichier joint d'après son identifiant : celui de la première
// entrée dont l'adresse est "/api/files/<id>" sans détour ; vide sinon.
QString nomDuFichier(const QList<FichierJoint>& fichiers, const QString& id) {
    static const QString prefixe = QStringLiteral("/api/files/");
    for (const FichierJoint& f : fichiers) {
        const QString url = f.url.trimmed();
        if (!url.startsWith(prefixe) || url.contains(QStringLiteral("..")) || url.contains(u'\\'))
            continue;
        const QStringView reste = QStringView(url).mid(prefixe.size());
        // The rest must be one plain ASCII segment: "/api/files/ab-12" gives "ab-12", while
        // "/api/files/ab/12" or "/api/files/ab?x=1" is refused for its '/' or '?'.
        bool propre = !reste.isEmpty();
        for (QChar c : reste)
            propre = propre && ((c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_' || c == u'-');
        // Just the address side is lowercased, so `id` has to arrive in lower case to match.
        if (propre && reste.toString().toLower() == id)
            return f.nom;
    }
    return {};
}

}  // namespace

LectureDeNoteVue::LectureDeNoteVue(QString noteId, QList<FichierJoint> fichiers, Services services, QWidget* parent)
    : QWidget(parent), noteId_(std::move(noteId)), fichiers_(std::move(fichiers)), services_(std::move(services)) {
    setObjectName(QStringLiteral("lectureDeLaNote"));
    modele_ = new LectureDeNoteModele(this);
    ouvreur_ = new OuvreurDeFichierJoint(this);
    pile_ = new QStackedLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    attente_ = new AttenteCentree(libelleAttente, false);
    pile_->addWidget(attente_);
    // La page se pose sous un voile tant qu'elle n'est pas rendue, puis se
    // montre d'un coup.
    cadre_ = new QWidget;
    auto* calques = new QStackedLayout(cadre_);
    calques->setStackingMode(QStackedLayout::StackAll);
    calques->setContentsMargins(0, 0, 0, 0);
    voile_ = new AttenteCentree(libelleAttente, true);
    calques->addWidget(voile_);
    pile_->addWidget(cadre_);
    apercu_ = new ApercuDeFichierJoint(ouvreur_, this);

    // Connected before the first recharger, so that a change signalled during that call already
    // reaches montrer.
    connect(modele_, &LectureDeNoteModele::change, this, &LectureDeNoteVue::montrer);
    // Un autre aspect : la page de l'autre thème, celle-ci restant montrée.
    Theme::suivreAspect(this, [this] { recharger(); });
    recharger();
}

// Done here while the members still exist: child widgets are deleted later, in the QWidget
// destructor, and the barrier's callbacks use modele_ through `this`.
LectureDeNoteVue::~LectureDeNoteVue() {
    defaireLaPage();
}

QUrl LectureDeNoteVue::baseDesPages(const QUrl& baseDuService) {
    const auto lue = LectureDAdresse::lire(baseDuService.toString(QUrl::FullyEncoded));
    const auto* w = std::get_if<AdresseWeb>(&lue.cas);
    return w ? QUrl(w->origine() + u'/') : QUrl();
}

// Le fond de la page de note : la page du service, sans fond, s'y dessine.
void LectureDeNoteVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}

void LectureDeNoteVue::recharger() {
    const ThemeDeLecture theme =
        Theme::aspect(this) == Aspect::sombre ? ThemeDeLecture::sombre : ThemeDeLecture::clair;
    const QString cle = noteId_ + u'|' + (theme == ThemeDeLecture::sombre ? u"sombre"_qs : u"clair"_qs);
    // La même note dans le même thème, déjà montrée ou en route : rien de nouveau.
    if (cle == cleDeLecture_ && modele_->etat().cas != LectureDeNoteModele::Etat::Cas::echec)
        return;
    // Set before the load starts, so a second call for the same note and theme returns early while
    // the first is under way.
    cleDeLecture_ = cle;
    lancerEnFond(modele_->charger(noteId_, theme, services_.api));
}

void LectureDeNoteVue::defaireLaPage() {
    // The barrier goes while its view still exists, and the widget is fetched from web_ before
    // web_ itself is deleted.
    delete barriere_;
    barriere_ = nullptr;
    if (web_) {
        delete web_->widget();
        delete web_;
        web_ = nullptr;
    }
}

void LectureDeNoteVue::montrer() {
    using Cas = LectureDeNoteModele::Etat::Cas;
    const auto& etat = modele_->etat();
    if (etat.cas != Cas::prete)
        defaireLaPage();
    if (etat.cas == Cas::chargement) {
        pile_->setCurrentWidget(attente_);
        return;
    }
    if (etat.cas == Cas::echec) {
        // deleteLater, because this can run from the retry of the very screen being replaced.
        if (echec_)
            echec_->deleteLater();
        echec_ = new EcranEchec(etat.texte, [this]() -> QCoro::Task<> {
            // With the key emptied, recharger cannot take the page for one already requested.
            cleDeLecture_.clear();
            recharger();
            co_return;
        });
        pile_->addWidget(echec_);
        pile_->setCurrentWidget(echec_);
        return;
    }
    if (!web_ && services_.nouvelleVue) {
        web_ = services_.nouvelleVue();
        web_->setParent(this);
        barriere_ = new BarriereDeLecture(web_, this);
        barriere_->brancher([this](const CibleDeLienDeLecture& c) { suivre(c); },
                            [this] { modele_->poserPageRendue(); }, [this] { modele_->poserEchecDeLaVue(); });
        // A widget added to the stack lands above its siblings, so the veil is raised again to
        // cover the unfinished page.
        if (QWidget* w = web_->widget()) {
            static_cast<QStackedLayout*>(cadre_->layout())->addWidget(w);
            voile_->raise();
        }
    }
    pile_->setCurrentWidget(cadre_);
    voile_->setVisible(!modele_->pageRendue());
    if (voile_->isVisible())
        voile_->raise();
    // Reached at each change in the ready state; charger ignores a page it already holds, so
    // lifting the veil does not load it again.
    if (barriere_)
        barriere_->charger(etat.texte, baseDesPages(API::baseConnue()));
}

void LectureDeNoteVue::suivre(const CibleDeLienDeLecture& cible) {
    using C = CibleDeLienDeLecture;
    if (const auto* n = std::get_if<C::Note>(&cible.cas)) {
        QVariantMap infos{{QStringLiteral("objet"), n->id}};
        if (n->bloc)
            infos.insert(QStringLiteral("bloc"), *n->bloc);
        CentreNotifications::defaut().poster(QStringLiteral("quorel.ouvrirNote"), infos);
    } else if (const auto* f = std::get_if<C::Fichier>(&cible.cas)) {
        lancerEnFond(ouvreur_->ouvrir(QStringLiteral("/api/files/") + f->id, nomDuFichier(fichiers_, f->id),
                                      services_.api));
    } else if (const auto* e = std::get_if<C::Externe>(&cible.cas)) {
        // Strict parsing makes a malformed address invalid instead of repairing it, and the link
        // then does nothing.
        const QUrl adresse(e->url, QUrl::StrictMode);
        if (adresse.isValid() && services_.ouvrirUnLien)
            services_.ouvrirUnLien(adresse);
    }
}
