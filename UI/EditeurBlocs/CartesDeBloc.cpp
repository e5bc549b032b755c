/*
 * Builds the cards that stand for a sub-page or an attached file in a note. Clicking one first
 * gives the row the cursor through the shared focus binding, when the card may take it, then
 * either posts a notification carrying the note to open or asks the card's own opener to fetch the
 * file. The same binding drives the look: its change signal repaints the card. The file card
 * relies on a preview hook shared by the whole program, which has to be set before the card is
 * built.
 */
#include "CartesDeBloc.h"

#include "Core/API/API.h"
#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Issue.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Core/Notifications.h"
#include "Core/Rognage.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/IconeDeNoteVue.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>

CarteDeBloc::CarteDeBloc(Picto picto, QString titre, QWidget* parent)
    : BoutonBase(parent), picto_(picto), titre_(std::move(titre)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CarteDeBloc::sizeHint() const {
    return {200, 40};
}

void CarteDeBloc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel pen is centred on the path, so the half-pixel inset keeps the stroke inside
    // the widget: at 200 wide the path runs from 0.5 to 199.5 and the stroke from 0 to 200.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(survole() ? &Palette::champ : &Palette::carte, this));
    p.drawRoundedRect(r, 8, 8);
    PictoVue::dessiner(p, picto_, QPointF(12, (height() - 16) / 2.0), 16,
                       Theme::couleur(&Palette::encreAttenuee, this));
    p.setFont(Typographie::texte(14, QFont::Medium));
    p.setPen(Theme::couleur(&Palette::encre, this));
    // The text starts at 38, after the picto that ends at 28, and the 50 taken off leaves 12 free
    // on the right: at 200 wide it spans 38 to 188.
    p.drawText(QRectF(38, 0, width() - 50, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               fontMetrics().elidedText(titre_, Qt::ElideRight, width() - 50));
}

// The base class gets an empty title because sizeHint and paintEvent are overridden here and read
// carte_ instead; titre() therefore returns an empty string on this card, and the title shown
// comes from etat().
CarteDeSousPage::CarteDeSousPage(BlocNote bloc, std::optional<QList<PageDeNote>> pages, Liaison<bool>* focus,
                                 bool peutPrendreLeCurseur, QWidget* parent)
    : CarteDeBloc(Picto::document, QString(), parent), carte_(SousPages::carte(bloc, pages)), focus_(focus) {
    setAccessibleName(carte_.nomAccessible);
    setAccessibleDescription(carte_.aide.value_or(QString()));
    if (carte_.icone) {
        auto* icone = new IconeDeNoteVue(carte_.icone, 18, 16, this);
        icone->setAttribute(Qt::WA_TransparentForMouseEvents);
        icone->setFixedSize(22, 22);
        // A provisional place: paintEvent centres the icon once the height is known.
        icone->move(4, 0);
    }
    if (focus)
        connect(focus, &LiaisonBase::change, this, qOverload<>(&QWidget::update));
    const auto ouvrir = carte_.aOuvrir();
    connect(this, &QAbstractButton::clicked, this, [focus, peutPrendreLeCurseur, ouvrir] {
        // The cursor moves before the note opens, and a card with nothing to open can still take
        // the cursor.
        if (peutPrendreLeCurseur && focus)
            focus->definir(true);
        if (ouvrir)
            CentreNotifications::defaut().poster(quorelOuvrirNote, {{QStringLiteral("objet"), *ouvrir}});
    });
}

QSize CarteDeSousPage::sizeHint() const {
    const QFontMetrics fm(Typographie::texte(15, QFont::Medium));
    // Left margin 4, icon column 22, gap 8 and right margin 4 around the title: one 100 wide asks
    // for 138. The sums match the positions used in paintEvent.
    return {4 + 22 + 8 + fm.horizontalAdvance(carte_.titre) + 4, std::max(22, fm.height()) + 12};
}

void CarteDeSousPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (focus_ && focus_->valeur()) {
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    }
    const double milieu = height() / 2.0;
    if (auto* icone = findChild<IconeDeNoteVue*>())
        icone->move(4, int(milieu - 11));
    else
        PictoVue::dessiner(p, Picto::document, QPointF(4 + 3, milieu - 8), 16,
                           Theme::couleur(&Palette::encreAttenuee, this));
    const bool introuvable = carte_.situation == SousPages::Situation::introuvable;
    const QFont police = Typographie::texte(15, QFont::Medium);
    const QFontMetricsF fm(police);
    const double x = 4 + 22 + 8;
    const QString titre = fm.elidedText(carte_.titre, Qt::ElideRight, std::max(0.0, width() - x - 4));
    p.setFont(police);
    p.setPen(Theme::couleur(introuvable ? &Palette::encreAttenuee : &Palette::encre, this));
    const QRectF zone(x, 0, width() - x - 4, height());
    p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, titre);
    if (!introuvable) {
        // Qt centres the line of text on the middle, which puts its baseline at milieu + (ascent -
        // descent) / 2; with ascent 15, descent 4 and milieu 17 that is 22.5. The underline is
        // then set below it by the font's own offset.
        const double base = milieu + (fm.ascent() - fm.descent()) / 2 + fm.underlinePos() + 0.5;
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), std::max(1.0, fm.lineWidth())));
        p.drawLine(QPointF(x, base), QPointF(x + fm.horizontalAdvance(titre), base));
    }
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()), 6);
}

namespace CartesDeBlocDetail {

// Le bouton de la carte : le fond `carte` arrondi de 18, son filet de 1 en
// dedans, `lien` tant que la rangée a le curseur ; ses enfants ne prennent pas
// la souris, toute la forme se clique.
class BoutonDeFichier final : public BoutonBase {
public:
    BoutonDeFichier(Liaison<bool>* focus, QWidget* parent) : BoutonBase(parent), focus_(focus) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        if (focus)
            connect(focus, &LiaisonBase::change, this, qOverload<>(&QWidget::update));
    }
    static constexpr double rayon = 18;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF forme = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Theme::couleur(focus_ && focus_->valeur() ? &Palette::lien : &Palette::bordure, this), 1));
        p.setBrush(Theme::couleur(&Palette::carte, this));
        // Path radius 17.5 plus half of the one-pixel pen gives an outer edge of radius 18, which
        // is what the focus ring is drawn with.
        p.drawRoundedRect(forme, rayon - 0.5, rayon - 0.5);
        if (focusClavier())
            dessinerFocus(p, QRectF(rect()), rayon);
    }

private:
    QPointer<Liaison<bool>> focus_;
};

// The one storage of the hook, created at the first call, so it exists whatever the order in which
// modules start.
CarteDeFichierJoint::PoseDApercu& poseDApercu() {
    static CarteDeFichierJoint::PoseDApercu pose;
    return pose;
}

}  // namespace CartesDeBlocDetail

void CarteDeFichierJoint::definirApercu(PoseDApercu pose) {
    CartesDeBlocDetail::poseDApercu() = std::move(pose);
}

QString CarteDeFichierJoint::nomDe(const BlocNote& bloc, const std::optional<FichierJoint>& info) {
    if (!bloc.texte.isEmpty())
        return bloc.texte;
    if (info && !info->nom.isEmpty())
        return info->nom;
    return nomParDefaut;
}

QString CarteDeFichierJoint::sousTitreDe(const BlocNote& bloc, const std::optional<FichierJoint>& info) {
    if (!bloc.legende.isEmpty())
        return bloc.legende;
    return info ? info->libelle : QString();
}

// Members are initialised in the order of their declaration, so bloc_ is filled first and nomDe
// and sousTitreDe read it rather than the parameter, which has been moved from. Keep bloc_
// declared before nom_ and sousTitre_.
CarteDeFichierJoint::CarteDeFichierJoint(BlocNote bloc, std::optional<FichierJoint> info, Liaison<bool>* focus,
                                         bool peutPrendreLeCurseur, API* api, QWidget* parent)
    : QWidget(parent),
      bloc_(std::move(bloc)),
      nom_(nomDe(bloc_, info)),
      sousTitre_(sousTitreDe(bloc_, info)),
      api_(api),
      ouvreur_(new OuvreurDeFichierJoint(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 4, 0, 4);
    pile->setSpacing(4);

    auto* bouton = new CartesDeBlocDetail::BoutonDeFichier(focus, this);
    bouton_ = bouton;
    bouton->setObjectName(QStringLiteral("carteDuFichier"));
    bouton->setAccessibleName(QStringLiteral("Fichier ") + nom_ +
                              (sousTitre_.isEmpty() ? QString() : QStringLiteral(", ") + sousTitre_));
    bouton->setAccessibleDescription(aide);
    auto* rangee = new QHBoxLayout(bouton);
    rangee->setContentsMargins(8, 8, 8, 8);
    rangee->setSpacing(10);
    auto* vignette = new VignettePicto(FichiersDeNote::picto(nom_), 36, std::nullopt, std::nullopt, bouton);
    vignette->setObjectName(QStringLiteral("vignetteDuFichier"));
    vignette->definirTeinte(&Palette::marqueBleu);
    vignette->setFixedSize(36, 36);
    vignette->setAttribute(Qt::WA_TransparentForMouseEvents);
    rouet_ = new Rouet(14, &Palette::encre, vignette);
    rouet_->setObjectName(QStringLiteral("rouetDuFichier"));
    // Centres the 14-pixel spinner in the 36-pixel thumbnail: (36 - 14) / 2 = 11.
    rouet_->setGeometry(11, 11, 14, 14);
    rouet_->hide();
    rangee->addWidget(vignette, 0, Qt::AlignVCenter);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(1);
    auto* nom = new Texte(texteMontre(nom_), Typographie::texte(14, QFont::Medium), &Palette::encre, bouton);
    nom->setObjectName(QStringLiteral("nomDuFichier"));
    nom->setWordWrap(true);
    nom->definirLignesMax(2);
    nom->setAttribute(Qt::WA_TransparentForMouseEvents);
    textes->addWidget(nom);
    if (!sousTitre_.isEmpty()) {
        auto* sous =
            new Texte(texteMontre(sousTitre_), Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, bouton);
        sous->setObjectName(QStringLiteral("sousTitreDuFichier"));
        sous->definirLignesMax(1);
        sous->setAttribute(Qt::WA_TransparentForMouseEvents);
        textes->addWidget(sous);
    }
    rangee->addLayout(textes, 1);
    rangee->setAlignment(textes, Qt::AlignVCenter);
    pile->addWidget(bouton);

    if (info && info->mention && !info->mention->isEmpty()) {
        auto* mention = new Texte(texteMontre(*info->mention), Typographie::texte(12, QFont::Normal),
                                  &Palette::encreAttenuee, this);
        mention->setObjectName(QStringLiteral("mentionDuFichier"));
        mention->setWordWrap(true);
        mention->setContentsMargins(4, 0, 0, 0);
        pile->addWidget(mention);
    }
    // Decided once, here: a card built without a hook can still take the cursor on a click, but
    // that click starts no download.
    const bool montre = bool(CartesDeBlocDetail::poseDApercu());
    if (montre)
        CartesDeBlocDetail::poseDApercu()(ouvreur_, this);
    connect(ouvreur_, &OuvreurDeFichierJoint::change, this, &CarteDeFichierJoint::suivreLOuvreur);

    // The focus binding belongs to the caller and may disappear before the card; the guard then
    // reads null and the click skips it.
    QPointer<Liaison<bool>> garde(focus);
    connect(bouton, &QAbstractButton::clicked, this, [this, garde, peutPrendreLeCurseur, montre] {
        if (peutPrendreLeCurseur && garde)
            garde->definir(true);
        // api_ is a guarded pointer, so the fallback to the current client is chosen at the click:
        // it serves when no client was given and also when the given one has since been destroyed.
        if (montre)
            lancerEnFond(ouvreur_->ouvrir(bloc_.cible, nom_, api_ ? api_.data() : API::courante()));
    });
}

// True while the opener is busy with this block's own file; if it is busy with another target, the
// spinner stays hidden.
bool CarteDeFichierJoint::attend() const {
    return ouvreur_->enCours() && *ouvreur_->enCours() == bloc_.cible;
}

void CarteDeFichierJoint::suivreLOuvreur() {
    rouet_->setVisible(attend());
}
