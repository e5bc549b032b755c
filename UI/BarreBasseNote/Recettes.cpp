/*
 * Offers a note's recipes from the bottom bar: a pill that runs the proposed one, a menu to pick,
 * edit or browse, a sheet with the whole list, and the assistant pill that holds the first two.
 * Launches travel up through functions handed in at construction, so the host decides what running
 * a recipe means. Choices, copies and creations go to the API in coroutines, and their errors end
 * in a toast. Callbacks that may outlive the menu or the sheet hold a QPointer and test it before
 * touching the object.
 */
#include "UI/BarreBasseNote/Recettes.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/HaloMagnetique.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace BarreBasseNote {

// From 33 characters on, the title keeps its first 31 and gains an ellipsis, 32 in all; a title of
// exactly 32 stays whole.
QString titreCourt(const QString& titre) {
    return titre.size() >= 33 ? titre.left(31) + u'\u2026' : titre;
}

// "note:abc" gives "abc", and so does "note::abc:", since empty pieces are skipped. A recipe of
// another origin gives nothing, whatever its id looks like.
std::optional<QString> noteDe(const RecetteVue& recette) {
    if (recette.origine != u"note")
        return std::nullopt;
    // Le dernier morceau non vide entre les « : » ; aucun quand il n'y en a pas.
    const QStringList morceaux = recette.id.split(u':', Qt::SkipEmptyParts);
    if (morceaux.isEmpty())
        return std::nullopt;
    return morceaux.last();
}

// ---- La pilule ----

PiluleRecette::PiluleRecette(RecetteVue recette, bool actif, std::function<void()> lancer, QWidget* parent)
    : QAbstractButton(parent), recette_(std::move(recette)) {
    setText(titreCourt(recette_.libelle));
    setAccessibleName(u"Lancer la recette "_qs + recette_.libelle);
    // A disabled pill tells why it cannot run. An active one shows its description or, failing
    // that, the full label, which the pill itself may have shortened.
    setToolTip(actif ? (recette_.description.isEmpty() ? recette_.libelle : recette_.description)
                     : kRecetteEnLectureSeule);
    setEnabled(actif);
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    CurseurMain::appliquer(this);
    connect(this, &QAbstractButton::clicked, this, [lancer = std::move(lancer)] {
        if (lancer)
            lancer();
    });
    if (actif)
        new HaloMagnetique(this, true);
}

QSize PiluleRecette::sizeHint() const {
    // Same figures as in paintEvent: 12 of margin, 13 of picto, 6 of gap, the text, 12 of margin.
    // A text 80.3 wide gives 123.3, rounded up to 124 so that the label is not elided at its
    // natural width. Change both places together.
    const QFontMetricsF m(Typographie::texte(12, QFont::Normal));
    return {static_cast<int>(std::ceil(12 + 13 + 6 + m.horizontalAdvance(text()) + 12)), 34};
}

void PiluleRecette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    // The half-point inset keeps the whole one-point stroke inside the widget; at a height of 34
    // the outline is 33 high with a radius of 16.5, hence fully round ends.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown() && isEnabled()) {
        QPainterPath f;
        f.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(f, Theme::couleur(&Palette::champ, this));
    }
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor encre = Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), this);
    PictoVue::dessiner(p, Picto::recette, QPointF(12, (height() - 13) / 2.0), 13, encre);
    const QFont police = Typographie::texte(12, QFont::Normal);
    p.setFont(police);
    p.setPen(encre);
    // The text starts at 31 and leaves 12 on the right: a pill 124 wide has a zone of 81. The
    // label is elided here a second time, for a layout that grants less than sizeHint.
    const QRectF zone(12 + 13 + 6, 0, width() - (12 + 13 + 6) - 12, height());
    p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(police).elidedText(text(), Qt::ElideRight, zone.width()));
}

// ---- Le menu ----

MenuDeLaPilule::MenuDeLaPilule(API& api, ChoixDeLaPilule choix, RecetteVue courante, bool peutEcrire,
                               std::function<void(const QString&)> lancer, QObject* parent)
    : QObject(parent),
      api_(&api),
      choix_(std::move(choix)),
      courante_(std::move(courante)),
      peutEcrire_(peutEcrire),
      lancer_(std::move(lancer)) {}

// Builds the entries afresh at each call from the choice and the current recipe. The actions
// capture moi and an id by value, because a click can come after this object has been replaced.
ElementsMenu MenuDeLaPilule::elements() {
    const VueRecettes& v = choix_.vue;
    const QList<RecetteVue> candidates = v.choix.value(choix_.situation);
    QPointer<MenuDeLaPilule> moi(this);
    ElementsMenu r;
    if (!v.explication.isEmpty()) {
        ElementMenu aide;
        aide.genre = ElementMenu::Genre::aide;
        aide.titre = v.explication;
        r << aide << ElementMenu::separateur();
    }
    if (!candidates.isEmpty()) {
        if (const auto titre = v.titreDuChoix(choix_.situation))
            r << ElementMenu::groupe(*titre);
        for (const RecetteVue& c : candidates) {
            ElementMenu e;
            e.titre = c.libelle;
            if (c.copieDe)
                e.sousTitre = u"Votre version"_qs;
            e.picto = Picto::recette;
            e.coche = c.id == courante_.id;
            e.action = [moi, id = c.id] {
                if (moi)
                    moi->choisir(id);
            };
            r << e;
        }
        // The return to the default is offered only where a choice was recorded for this
        // situation; its action passes no id, which choisir sends on as such.
        if (v.choisies.contains(choix_.situation)) {
            ElementMenu defaut;
            defaut.titre = u"Choix par défaut"_qs;
            defaut.picto = Picto::rotation;
            defaut.action = [moi] {
                if (moi)
                    moi->choisir(std::nullopt);
            };
            r << defaut;
        }
        r << ElementMenu::separateur();
    }
    ElementMenu modifier;
    modifier.titre = u"Modifier cette recette"_qs;
    modifier.picto = Picto::crayon;
    // One right is enough: modifierUneRecette opens a modifiable recipe and copies a copiable one
    // first. With neither, the entry stays in the menu, inactive, and its subtitle gives the
    // reason according to the origin.
    modifier.actif = courante_.modifiable || courante_.copiable;
    if (!modifier.actif)
        modifier.sousTitre = courante_.origine == u"bibliotheque" ? u"Recette de Quorel, en lecture seule"_qs
                                                                  : u"Modifiable depuis le portail"_qs;
    modifier.action = [moi] {
        if (moi)
            moi->modifier();
    };
    ElementMenu toutes;
    toutes.titre = u"Toutes les recettes"_qs;
    toutes.picto = Picto::grille;
    toutes.action = [moi] {
        if (moi)
            moi->toutesLesRecettes();
    };
    r << modifier << toutes;
    return r;
}

namespace {
// Stays silent for a cancelled request or an issue without text, so callers can hand over a
// failure without sorting it first.
void toastDErreur(const Issue<>& issue) {
    if (issue.annulee() || !issue.texte())
        return;
    Toasts::Message m;
    m.texte = *issue.texte();
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}
}  // namespace

QCoro::Task<> MenuDeLaPilule::choisir(std::optional<QString> id) {
    // Choosing again what is already chosen costs no request. The contains test matters because
    // value returns an empty string for a missing situation, which an empty id would match. A
    // missing id skips this exit and goes on to the request.
    if (id && choix_.vue.choisies.value(choix_.situation) == *id && choix_.vue.choisies.contains(choix_.situation))
        co_return;
    if (!api_)
        co_return;
    const QString ancre = u"note:"_qs + choix_.noteId;
    auto vue = co_await essayer(api_->choisirRecetteRapide(this, ancre, choix_.situation, id));
    if (!vue) {
        toastDErreur(vue);
        co_return;
    }
    // Stored under the same anchor as the request, "note:42" for note 42. After the wait the body
    // reads only vue and ancre, which live in the coroutine, and no member of the menu.
    RecettesDeNote::poser(*vue, ancre);
}

// Without a function from the host, the request to open goes out as a notification carrying the
// note's id.
void ouvrirLaNote(const std::function<void(const QString&)>& ouvrirNote, const QString& noteId) {
    if (ouvrirNote)
        ouvrirNote(noteId);
    else
        CentreNotifications::defaut().poster(u"quorel.ouvrirNote"_qs, {{u"objet"_qs, noteId}});
}

void MenuDeLaPilule::ouvrir(const QString& noteId) {
    ouvrirLaNote(ouvrirNote, noteId);
}

// Answers true once ouvrir has been called, false when the copy is not allowed or fails. The
// recipe is taken by value so that it outlasts the caller's own during the wait, and api is read
// only before it. The function ouvrir is called without a test, so it must not be empty.
QCoro::Task<bool> modifierUneRecette(API& api, QObject* proprietaire, RecetteVue recette,
                                     std::function<void(const QString&)> ouvrir) {
    // A modifiable recipe whose id yields no note does not stop here: it goes on to the copy, if
    // that is allowed.
    if (recette.modifiable)
        if (const auto note = noteDe(recette)) {
            ouvrir(*note);
            co_return true;
        }
    if (!recette.copiable)
        co_return false;
    auto creee = co_await essayer(api.copierRecette(proprietaire, recette.id));
    if (!creee) {
        toastDErreur(creee);
        co_return false;
    }
    // The order counts: the held recipes are dropped before the notices go out, so a listener that
    // reacts at once runs after the drop, and the copy opens last.
    RecettesDeNote::vider();
    CentreNotifications::defaut().poster(u"quorel.recettesChangees"_qs);
    CentreNotifications::defaut().poster(u"quorel.rafraichirNotes"_qs);
    ouvrir(creee->id);
    co_return true;
}

QCoro::Task<bool> MenuDeLaPilule::modifier() {
    if (!api_)
        co_return false;
    QPointer<MenuDeLaPilule> moi(this);
    // La fonction et la tâche nommées avant l'attente : g++ 12 détruit deux fois
    // les temporaires d'un co_await, et la garde de `moi` avec.
    std::function<void(const QString&)> ouvrir = [moi](const QString& id) {
        if (moi)
            moi->ouvrir(id);
    };
    QCoro::Task<bool> tache = modifierUneRecette(*api_, this, courante_, std::move(ouvrir));
    co_return co_await std::move(tache);
}

// The menu entry gives no widget, so the parent serves as the view if it is one. Returns null when
// the API is gone.
FeuilleModale* MenuDeLaPilule::toutesLesRecettes(QWidget* vue) {
    if (!api_)
        return nullptr;
    if (!vue)
        vue = qobject_cast<QWidget*>(parent());
    // Copied so that the filter below does not depend on the menu. Only recipes that write are
    // held back from a reader without write access, with the returned text as the reason; no text
    // means the recipe can run.
    const bool peutEcrire = peutEcrire_;
    return FeuilleToutesLesRecettes::presenter(
        vue, *api_, choix_.noteId,
        [peutEcrire](const RecetteVue& r) -> std::optional<QString> {
            if (r.ecrit && !peutEcrire)
                return kRecetteEnLectureSeule;
            return std::nullopt;
        },
        // Le lancement de l'hôte, gardé par la feuille : le menu peut être refait
        // (la recette proposée a changé) pendant qu'elle est ouverte.
        [lancer = lancer_](const QString& id) {
            if (lancer)
                lancer(id);
        },
        ouvrirNote);
}

// Works in two requests: the first creates an empty note, the second marks it as a recipe and
// needs the id from the first. The id is returned only when both succeed; a failure of either
// leads to a toast and no id.
QCoro::Task<std::optional<QString>> creerUneRecette(API& api, QObject* proprietaire) {
    API::NouvelleNote nouvelle;
    nouvelle.title = u"Nouvelle recette"_qs;
    nouvelle.text = QString();
    // The API may disappear during the first wait; this pointer is tested before the second
    // request, where the bare reference could dangle.
    QPointer<API> a(&api);
    auto creee = co_await essayer(api.creerNote(proprietaire, nouvelle));
    if (!creee) {
        toastDErreur(creee);
        co_return std::nullopt;
    }
    const QString id = creee->id;
    if (!a)
        co_return std::nullopt;
    auto marquee = co_await essayer(a->noteRecetteDefinir(proprietaire, id, true, std::nullopt));
    if (!marquee) {
        toastDErreur(marquee);
        co_return std::nullopt;
    }
    co_return id;
}

namespace {

// Le pied de la feuille : sur la carte, sous un filet.
class PiedDeToutesLesRecettes final : public QWidget {
public:
    explicit PiedDeToutesLesRecettes(QWidget* parent) : QWidget(parent) {}

protected:
    // Paints the card colour only; the line above it is a Separateur that the sheet adds to the
    // layout.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(&Palette::carte, this));
    }
};

}  // namespace

FeuilleToutesLesRecettes::FeuilleToutesLesRecettes(API& api, QString noteId,
                                                   std::function<std::optional<QString>(const RecetteVue&)> grisee,
                                                   std::function<void(const QString&)> lancer,
                                                   std::function<void(const QString&)> ouvrirNote, QWidget* parent)
    : QWidget(parent), api_(&api), ouvrirNote_(std::move(ouvrirNote)) {
    // The model's three actions go through this pointer, so a late call finds null instead of a
    // destroyed sheet. Launching still reaches the host in that case, whereas editing and creating
    // do nothing.
    QPointer<FeuilleToutesLesRecettes> moi(this);
    ListeDeRecettesModele::Reglages reglages;
    reglages.noteId = std::move(noteId);
    reglages.modale = true;
    reglages.grisee = std::move(grisee);
    // La feuille se ferme, puis la recette se lance.
    reglages.lancer = [moi, lancer = std::move(lancer)](const RecetteVue& r) {
        if (moi)
            Feuilles::fermer(moi);
        if (lancer)
            lancer(r.id);
    };
    reglages.modifier = [moi](const RecetteVue& r) {
        if (moi)
            moi->modifier(r);
    };
    reglages.creer = [moi] {
        if (moi)
            moi->creer();
    };
    liste_ = new ListeDeRecettes(new ListeDeRecettesModele(&api, std::move(reglages)), this);
    // cadrer returns the column it has laid out, and the foot is added to it last, below the list.
    QVBoxLayout* pile = FeuilleDeRecettes::cadrer(this, kTitre, kSousTitre, liste_, entete_);
    pied_ = new PiedDeToutesLesRecettes(this);
    auto* piedPile = new QVBoxLayout(pied_);
    piedPile->setContentsMargins(0, 0, 0, 0);
    piedPile->setSpacing(0);
    piedPile->addWidget(new Separateur(pied_));
    auto* rangeePied = new QHBoxLayout;
    rangeePied->setContentsMargins(24, 14, 20, 14);
    rangeePied->setSpacing(8);
    // This button and the list's own creation action both end in creer(), which refuses a second
    // run while one is under way.
    creer_ = new BoutonFeuille(
        u"Créer une recette"_qs, Picto::plus, AllureBoutonFeuille::secondaire, false, true, false, [this] { creer(); },
        pied_);
    rangeePied->addWidget(creer_);
    rangeePied->addStretch(1);
    auto* touches = new Texte(kTouches, Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, pied_);
    touches->setWordWrap(false);
    rangeePied->addWidget(touches);
    piedPile->addLayout(rangeePied);
    pile->addWidget(pied_);
}

FeuilleModale* FeuilleToutesLesRecettes::presenter(QWidget* vue, API& api, QString noteId,
                                                   std::function<std::optional<QString>(const RecetteVue&)> grisee,
                                                   std::function<void(const QString&)> lancer,
                                                   std::function<void(const QString&)> ouvrirNote) {
    auto* feuille = new FeuilleToutesLesRecettes(api, std::move(noteId), std::move(grisee), std::move(lancer),
                                                 std::move(ouvrirNote));
    return FeuilleDeRecettes::presenter(vue, feuille, kTitre);
}

QList<LigneDeRecette*> FeuilleToutesLesRecettes::rangees() const {
    return liste_->lignes();
}

// The recipe is taken by value because it has to survive the wait, while the row it came from may
// not. The result is the one of modifierUneRecette; closing happens in apres, hence only on
// success.
QCoro::Task<bool> FeuilleToutesLesRecettes::modifier(RecetteVue recette) {
    if (!api_)
        co_return false;
    QPointer<FeuilleToutesLesRecettes> moi(this);
    auto ouvrir = ouvrirNote_;
    // La feuille se ferme, puis la note s'ouvre ; un échec la laisse ouverte. La
    // fonction et la tâche nommées avant l'attente, comme ci-dessus.
    std::function<void(const QString&)> apres = [moi, ouvrir](const QString& id) {
        if (moi)
            Feuilles::fermer(moi);
        ouvrirLaNote(ouvrir, id);
    };
    // The API is passed as owner rather than the sheet, which can close during the request; apres
    // relies on moi and a copy of ouvrir for the same reason.
    QCoro::Task<bool> tache = modifierUneRecette(*api_, api_, std::move(recette), std::move(apres));
    co_return co_await std::move(tache);
}

QCoro::Task<> FeuilleToutesLesRecettes::creer() {
    if (creation_ || !api_)
        co_return;
    // Set before the wait: a second click returns at once instead of creating another recipe.
    creation_ = true;
    creer_->definirEnCours(true);
    QPointer<FeuilleToutesLesRecettes> moi(this);
    auto ouvrir = ouvrirNote_;
    const std::optional<QString> id = co_await creerUneRecette(*api_, api_);
    // The sheet may be gone by now, so its members are touched only behind moi. The flag and the
    // button are reset before the id is looked at, so that a failed creation can be tried again.
    if (moi) {
        creation_ = false;
        creer_->definirEnCours(false);
    }
    if (!id)
        co_return;
    if (moi)
        Feuilles::fermer(moi);
    // Sans action pour l'ouvrir, la recette créée ne s'ouvre pas.
    if (ouvrir)
        ouvrir(*id);
}

VoletDeMenu* MenuDeLaPilule::volet(QWidget* parent) {
    QPointer<MenuDeLaPilule> moi(this);
    VoletDeMenu::Etiquette etiquette = [](QPainter& p, const QRectF& cadre, bool surligne) {
        // The colours are resolved for the widget being painted. The cast gives null when the
        // painter draws on something other than a widget.
        const QWidget* vue = dynamic_cast<QWidget*>(p.device());
        p.setRenderHint(QPainter::Antialiasing);
        if (surligne) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::couleur(&Palette::champ, vue));
            p.drawEllipse(cadre);
        }
        PictoVue::dessiner(p, Picto::chevronHaut, cadre.center() - QPointF(7, 7), 14,
                           Theme::couleur(&Palette::encreAttenuee, vue));
    };
    // The entries are asked for through a function, not handed over as a list; it gives an empty
    // menu once the operations object is gone. The 34 by 34 size matches the pill's height.
    auto* v = MenuQuorel::creer(
        std::nullopt, u"Choisir la recette proposée"_qs, nullptr, false, true, etiquette, QSize(34, 34),
        [moi] { return moi ? moi->elements() : ElementsMenu{}; }, parent);
    v->setToolTip(u"Choisir la recette proposée"_qs);
    return v;
}

// ---- La pastille de l'assistant ----

PastilleAssistant::PastilleAssistant(std::optional<RecetteVue> recette, bool etroit, bool peutEcrire,
                                     std::function<void(std::optional<QString>)> ouvrir,
                                     std::optional<ChoixDeLaPilule> choix, API* api, QWidget* parent)
    : PastilleDeDock(true, false, false, parent),
      recette_(std::move(recette)),
      etroit_(etroit),
      peutEcrire_(peutEcrire),
      ouvrir_(std::move(ouvrir)),
      choix_(std::move(choix)),
      api_(api),
      fond_(new SectionDeDock(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fond_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    fond_->setToolTip(u"Demander à l'assistant (Ctrl+J)"_qs);
    fond_->setAccessibleName(u"Demander à l'assistant"_qs);
    fond_->rangee()->setContentsMargins(16, 0, 6, 0);
    auto* picto = new PictoVue(Picto::etincelle, 16);
    picto->definirRole(&Palette::lien);
    fond_->ajouter(picto);
    auto* libelle =
        new Texte(u"Demander à l'assistant"_qs, Typographie::texte(14, QFont::Normal), &Palette::encreAttenuee);
    // The section already carries this name; the inner label gives up its own so the phrase is not
    // exposed twice.
    libelle->setAccessibleName({});
    // Dans une rangée serrée, le libellé s'abrège : la pastille de gauche reste entière.
    libelle->setWordWrap(true);
    libelle->definirLignesMax(1);
    libelle->setMinimumWidth(24);
    // Adds up to 68: 16 of left margin, 16 of picto, 24 for the label's minimum and twice 6. The
    // recipe is not counted.
    fond_->setMinimumWidth(16 + 16 + 6 + 24 + 6);
    fond_->ajouter(libelle, 1);
    connect(fond_, &QAbstractButton::clicked, this, [this] {
        if (ouvrir_)
            ouvrir_(std::nullopt);
    });
    ajouter(fond_, 1);
    if (recette_)
        derniere_ = recette_;
    // Connected before the first construire and animer. animer(false) then sets the starting
    // values with no duration, so the pill does not fade in when it is created.
    connect(&opacite_, &Animateur::change, this, &PastilleAssistant::appliquerOpacite);
    connect(&marge_, &Animateur::change, this,
            [this](double m) { fond_->rangee()->setContentsMargins(16, 0, static_cast<int>(std::lround(m)), 0); });
    construire();
    animer(false);
}

bool PastilleAssistant::eventFilter(QObject* objet, QEvent* e) {
    // Sur la recette, la grande pastille cède son halo à la pilule.
    if (objet == partieRecette_ && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
        definirCede(e->type() == QEvent::Enter);
    return PastilleDeDock::eventFilter(objet, e);
}

// A narrow pill shows no recipe. Otherwise the last one known stands in for a withdrawn recipe, so
// that the fade-out still has something to draw.
std::optional<RecetteVue> PastilleAssistant::montree() const {
    if (etroit_)
        return std::nullopt;
    return recette_ ? recette_ : derniere_;
}

void PastilleAssistant::definir(std::optional<RecetteVue> recette, bool etroit) {
    const auto id = [](const std::optional<RecetteVue>& r) { return r ? std::optional(r->id) : std::nullopt; };
    // Compares ids only, and two absent recipes count as equal. The content is rebuilt in any
    // case, since the width or other fields may have changed, but only a change of id is animated.
    const bool autre = id(recette) != id(recette_);
    if (recette && autre)
        derniere_ = recette;
    recette_ = std::move(recette);
    etroit_ = etroit;
    construire();
    animer(autre);
}

// Pleinement opaque, la recette se dessine sans effet.
void PastilleAssistant::appliquerOpacite(double o) {
    if (!partieRecette_)
        return;
    // Removing the effect makes Qt delete it, so the pointer is cleared right after; the next
    // value below 1 creates a new one.
    if (o >= 1) {
        if (effet_)
            partieRecette_->setGraphicsEffect(nullptr);
        effet_ = nullptr;
        return;
    }
    if (!effet_) {
        effet_ = new QGraphicsOpacityEffect(partieRecette_);
        partieRecette_->setGraphicsEffect(effet_);
    }
    effet_->setOpacity(o);
}

// From recipe a to b, the opacity drops to 0 at once, then rises to 1 over kFonduMs. From a to
// none, it goes from its present value to 0. With the same id, or with reduced motion, the
// duration is 0. The right margin aims for 6 beside a recipe and 16 without one.
void PastilleAssistant::animer(bool autre) {
    const bool glisse = autre && !Theme::mouvementReduit();
    const double opacite = recette_ && montree() ? 1 : 0;
    // Une nouvelle recette paraît depuis rien ; une recette retirée s'efface.
    if (glisse && opacite > 0)
        opacite_.viser(0, 0);
    opacite_.viser(opacite, glisse ? kFonduMs : 0);
    marge_.viser(montree() ? 6 : 16, glisse ? kFonduMs : 0);
    // Applied by hand as well, so the display is right even if the animators have no change to
    // report.
    appliquerOpacite(opacite_.valeur());
    fond_->rangee()->setContentsMargins(16, 0, static_cast<int>(std::lround(marge_.valeur())), 0);
}

void PastilleAssistant::construire() {
    // Deleting the container takes its children with it: pill, menu, operations and opacity
    // effect. The pointers to them must therefore be cleared here, before anything below can read
    // them.
    delete partieRecette_;
    partieRecette_ = nullptr;
    pilule_ = nullptr;
    menu_ = nullptr;
    effet_ = nullptr;
    const auto r = montree();
    // The old container can no longer send its Leave event, so the halo is given back to the large
    // pill here; otherwise it could stay yielded.
    definirCede(false);
    if (!r)
        return;
    // La recette est posée dans le fond : elle prend les clics que le fond laisse.
    partieRecette_ = new QWidget(fond_);
    auto* rangee = new QHBoxLayout(partieRecette_);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(2);
    // Same rule as in the sheet: a recipe that writes is disabled without write access, while one
    // that does not write stays active.
    const bool actif = !(r->ecrit && !peutEcrire_);
    pilule_ = new PiluleRecette(
        *r, actif,
        [this, id = r->id] {
            if (ouvrir_)
                ouvrir_(id);
        },
        partieRecette_);
    rangee->addWidget(pilule_);
    // The test is on recette_, not on r: a recipe shown only for its fade-out gets no menu.
    if (choix_ && recette_ && api_) {
        QPointer<PastilleAssistant> moi(this);
        // A child of the container, so it dies at the next construire, along with the copies of
        // the choice and the recipe it was given.
        auto* operations = new MenuDeLaPilule(
            *api_, *choix_, *r, peutEcrire_,
            [moi](const QString& id) {
                if (moi && moi->ouvrir_)
                    moi->ouvrir_(id);
            },
            partieRecette_);
        menu_ = operations->volet(partieRecette_);
        rangee->addWidget(menu_);
    }
    // The new container starts without an effect; it takes up the current opacity, which may be
    // midway through a fade.
    appliquerOpacite(opacite_.valeur());
    partieRecette_->installEventFilter(this);
    fond_->rangee()->addWidget(partieRecette_, 0, Qt::AlignVCenter);
}

}  // namespace BarreBasseNote
