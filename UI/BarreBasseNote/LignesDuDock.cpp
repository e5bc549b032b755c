/*
 * Builds and paints the small rows of the dock: state lines, captions, metadata and waiting dots.
 * For a capture alert, the case gives a level, and the level gives the symbol, the tint and the
 * spoken word. LigneDEtat does the layout and the background, while its three subclasses only
 * translate their input into its constructor arguments. Colours are kept as roles and looked up at
 * each paint. The waiting dots derive their state from the clock, not from a counter.
 */
#include "UI/BarreBasseNote/LignesDuDock.h"
#include "UI/ChiffresTabulaires.h"

#include "Plateforme/Horloge.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

namespace BarreBasseNote {

using Cas = Captation::AlerteCaptation::Cas;

// ---- BoutonTexte ----

BoutonTexte::BoutonTexte(const QString& titre, const QFont& police, Role role, QWidget* parent)
    : QAbstractButton(parent), police_(police), role_(role) {
    setText(titre);
    setAccessibleName(titre);
    BoutonNu::habiller(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BoutonTexte::definirRole(Role role) {
    role_ = role;
    // Only the colour changes, so a repaint is enough and the size hint stays valid.
    update();
}

QSize BoutonTexte::sizeHint() const {
    const QFontMetricsF m(police_);
    // Both sizes are rounded up and the width gets one more pixel, so the text is not cut: a title
    // 41.3 wide asks for 42 + 1 = 43.
    return {static_cast<int>(std::ceil(m.horizontalAdvance(text()))) + 1, static_cast<int>(std::ceil(m.height()))};
}

void BoutonTexte::changeEvent(QEvent* e) {
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        CurseurMain::appliquer(this);
}

void BoutonTexte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor c = Theme::couleur(role_, this);
    // Disabled is tested first and wins over pressed. The factor applies to the colour's own
    // opacity: 0.8 becomes 0.36 when disabled.
    if (!isEnabled())
        c.setAlphaF(c.alphaF() * 0.45);
    else if (isDown())
        c.setAlphaF(c.alphaF() * BoutonQuorel::opaciteAppui);
    p.setPen(c);
    p.setFont(police_);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// ---- Niveaux des alertes ----

NiveauDAlerte niveauDe(Cas cas) {
    // No default label, so a compiler can warn when a new case is missing here. A value outside
    // the list falls through to the information level below.
    switch (cas) {
        case Cas::silenceNumerique:
        case Cas::microEnExclusivite:
        case Cas::depotEnEchec:
        case Cas::microCoupeDansMacOS:
        case Cas::accesMicroRefuse:
        case Cas::transcriptionArretee:
            return NiveauDAlerte::probleme;
        case Cas::autreClientDuMicro:
        case Cas::microPlusBas:
        case Cas::microDeconnecte:
        case Cas::sonNonCouvert:
        case Cas::seuleVotreVoix:
        case Cas::voixAttenuee:
        case Cas::parolesNonTranscrites:
        case Cas::autorisationEnAttente:
        case Cas::aucunMicro:
        case Cas::sonIndisponible:
        case Cas::sonDuMacCoupe:
            return NiveauDAlerte::attention;
        case Cas::microChange:
        case Cas::attenteMicroBluetooth:
        case Cas::microRendu:
        case Cas::aucunSonRecu:
        case Cas::qualiteAppel:
        case Cas::sansSonPourLInstant:
        case Cas::langueEnTelechargement:
        case Cas::echoInseparable:
        case Cas::reprise:
        case Cas::aucuneApplication:
        case Cas::parolesCoupees:
            return NiveauDAlerte::information;
    }
    return NiveauDAlerte::information;
}

Symbole symboleDe(NiveauDAlerte n) {
    switch (n) {
        case NiveauDAlerte::probleme:
            return Symbole::octogone;
        case NiveauDAlerte::attention:
            return Symbole::triangle;
        case NiveauDAlerte::information:
            return Symbole::info;
    }
    return Symbole::info;
}

Role teinteDe(NiveauDAlerte n) {
    switch (n) {
        case NiveauDAlerte::probleme:
            return &Palette::destructif;
        case NiveauDAlerte::attention:
            return &Palette::avertissement;
        case NiveauDAlerte::information:
            return &Palette::info;
    }
    return &Palette::info;
}

QString motDe(NiveauDAlerte n) {
    switch (n) {
        case NiveauDAlerte::probleme:
            return u"Problème"_qs;
        case NiveauDAlerte::attention:
            return u"Attention"_qs;
        case NiveauDAlerte::information:
            return u"Information"_qs;
    }
    // A level outside the enumeration has no word, whereas its symbol and its tint fall back to
    // those of information.
    return {};
}

// ---- LigneDEtat ----

LigneDEtat::LigneDEtat(Marque marque, const QString& texte, std::optional<QString> action, std::function<void()> agir,
                       Role teinte, double opaciteTeinte, QMargins marges, QWidget* parent)
    : QWidget(parent), teinte_(teinte), opacite_(opaciteTeinte) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(marges);
    rangee->setSpacing(10);
    // The spinner wins over the symbol. With neither, marque_ stays null and the text starts at
    // the left margin.
    if (marque.rouet) {
        marque_ = new Rouet(12, std::nullopt, this);
    } else if (marque.symbole) {
        marque_ = new SymboleVue(*marque.symbole, 11, marque.role, 14, this);
    }
    if (marque_)
        rangee->addWidget(marque_, 0, Qt::AlignVCenter);
    texte_ = new Texte(texte, Typographie::texte(12, QFont::Normal), &Palette::encre, this);
    texte_->setWordWrap(true);
    texte_->definirInterligne(3);
    const QFontMetricsF m(texte_->font());
    // Room for three lines and the two gaps of 3 between them: with a line spacing of 15, 3 × 15 +
    // 2 × 3 = 51.
    texte_->setMaximumHeight(static_cast<int>(std::ceil(3 * m.lineSpacing() + 2 * 3)));
    rangee->addWidget(texte_, 1, Qt::AlignVCenter);
    // The button needs both a label and a callback. If either is missing, bouton() stays null, so
    // callers must test it.
    if (action && agir) {
        bouton_ = new BoutonTexte(*action, Typographie::texte(12, QFont::DemiBold), &Palette::lien, this);
        // The callback moves into the connection, so the parameter must not be used after this
        // line.
        connect(bouton_, &QAbstractButton::clicked, this, [agir = std::move(agir)] { agir(); });
        rangee->addWidget(bouton_, 0, Qt::AlignVCenter);
    }
    setAccessibleName(texte);
}

void LigneDEtat::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    dessinerFondDeLigne(p, rect(), this, Theme::avecOpacite(Theme::couleur(teinte_, this), opacite_));
}

// When both flags are set, the spinner takes the octagon's place but the line keeps the
// destructive tint.
LigneEtatDock::LigneEtatDock(const QString& texte, bool travaille, bool probleme, std::optional<QString> action,
                             std::function<void()> agir, QWidget* parent)
    : LigneDEtat({travaille, probleme ? std::optional(Symbole::octogone) : std::nullopt, &Palette::destructif}, texte,
                 std::move(action), std::move(agir), probleme ? &Palette::destructif : &Palette::champ,
                 probleme ? 0.14 : 1, QMargins(12, 9, 12, 9), parent) {}

// The action is copied into the closure, so a click does not depend on the alert still being
// there. An alert without an action, or an empty callback, gives a line without a button.
LigneEtatCaptation::LigneEtatCaptation(const Captation::AlerteCaptation& alerte,
                                       std::function<void(Captation::ActionAlerte)> agir, QWidget* parent)
    : LigneDEtat({false, symboleDe(niveauDe(alerte.cas())), teinteDe(niveauDe(alerte.cas()))}, alerte.texte(),
                 alerte.action() ? std::optional(Captation::libelle(*alerte.action())) : std::nullopt,
                 alerte.action() && agir ? std::function<void()>([agir, a = *alerte.action()] { agir(a); })
                                         : std::function<void()>(),
                 teinteDe(niveauDe(alerte.cas())), 0.14, QMargins(12, 9, 12, 9), parent) {
    // The level is otherwise told by symbol and colour alone, so the word carries it to assistive
    // technologies.
    setAccessibleDescription(motDe(niveauDe(alerte.cas())));
}

namespace {
bool aAutoriser(const OptionQuiParle::Ligne& l) {
    // These two cases are the ones that bring the button; for the others the line is text only.
    return l.cas == OptionQuiParle::Ligne::Cas::aAutoriser || l.cas == OptionQuiParle::Ligne::Cas::accordAVerifier;
}
}  // namespace

// An empty callback is replaced by one that does nothing, because LigneDEtat drops the button when
// the callback is empty. Whether the button shows therefore depends on the case alone.
LigneEtatQuiParle::LigneEtatQuiParle(const OptionQuiParle::Ligne& ligne, std::function<void()> autoriser,
                                     QWidget* parent)
    : LigneDEtat({false, Symbole::info, &Palette::info}, TextesQuiParle::phraseDeLigne(ligne),
                 aAutoriser(ligne) ? std::optional(u"Autoriser"_qs) : std::nullopt,
                 autoriser ? std::move(autoriser) : std::function<void()>([] {}), &Palette::info, 0.14,
                 QMargins(12, 9, 12, 9), parent) {
    setAccessibleDescription(motDe(NiveauDAlerte::information));
}

// ---- Mention, méta, points ----

QWidget* mentionDuDock(const QString& texte, QWidget* parent) {
    auto* t = new Texte(texte, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, parent);
    t->setWordWrap(true);
    t->definirInterligne(2);
    t->setAlignment(Qt::AlignHCenter);
    // Without a parent, the widget belongs to the caller.
    return t;
}

LigneMeta::LigneMeta(QList<NoteBarre::MorceauDeMeta> morceaux, double taille, QWidget* parent)
    : QWidget(parent),
      morceaux_(std::move(morceaux)),
      police_(Typographie::chiffresTabulaires(Typographie::texte(taille, QFont::Normal))) {
    // Read from the member, since the parameter has already been moved from.
    setAccessibleName(texte());
}

QString LigneMeta::texte() const {
    QString t;
    for (const auto& m : morceaux_)
        t += m.texte;
    return t;
}

QSize LigneMeta::sizeHint() const {
    const QFontMetricsF m(police_);
    // Measured on the joined pieces with the font used for painting, then rounded up.
    return {static_cast<int>(std::ceil(m.horizontalAdvance(texte()))), static_cast<int>(std::ceil(m.height()))};
}

void LigneMeta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(police_);
    const QFontMetricsF m(police_);
    double x = 0;
    for (const auto& morceau : morceaux_) {
        p.setPen(Theme::couleur(
            morceau.ton == NoteBarre::TonDeMeta::succes ? &Palette::succesEncre : &Palette::encreTertiaire, this));
        // The y coordinate is the baseline, hence the ascent. Pieces 40 and 25.5 wide start at 0
        // and 40, and a third one would start at 65.5.
        p.drawText(QPointF(x, m.ascent()), morceau.texte);
        x += m.horizontalAdvance(morceau.texte);
    }
}

PointsDAttente::PointsDAttente(QWidget* parent) : QWidget(parent) {
    // Three dots of 4, one every 7: the last starts at 14 and ends at 18.
    setFixedSize(18, 4);
    setAccessibleName(u"En cours"_qs);
}

// Defined here because the header only declares Echeance, and the unique_ptr needs the full type
// to delete it.
PointsDAttente::~PointsDAttente() = default;

std::optional<int> PointsDAttente::pointAllume(const QDateTime& instant, bool sobre) {
    if (sobre)
        return std::nullopt;
    // Secondes depuis la date de référence du 1er janvier 2001 à 0 h UTC.
    const double s = static_cast<double>(instant.toMSecsSinceEpoch() - 978307200000LL) / 1000.0;
    // The step number since the reference date: at 1.0 s, 1.0 / 0.35 = 2.86 gives step 2 and the
    // third dot; at 1.1 s, step 3 brings back the first.
    const auto n = static_cast<qint64>(std::floor(s / 0.35));
    // In C++ the remainder of a negative number is negative. Before 2001, step -1 gives -1, then 2
    // after adding 3, so the index stays between 0 and 2.
    return static_cast<int>(((n % 3) + 3) % 3);
}

std::optional<int> PointsDAttente::allume() const {
    // Since the result depends only on the time, two instances on screen light the same dot.
    return pointAllume(Plateforme::Horloge::courante().maintenant(), Theme::mouvementReduit());
}

void PointsDAttente::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    tic();
}

void PointsDAttente::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Gives up the pending tick; the next showEvent starts the chain again.
    tic_.reset();
}

void PointsDAttente::tic() {
    update();
    // Each tick arms the next one, and the new deadline replaces the old. The 350 ms match the
    // 0.35 s step of pointAllume(), so changing one means changing the other.
    tic_ = Plateforme::Horloge::courante().programmer(350, this, [this] { tic(); });
}

void PointsDAttente::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const auto lit = allume();
    const QColor c = Theme::couleur(&Palette::encreTertiaire, this);
    for (int i = 0; i < 3; ++i) {
        // An empty optional equals no index, so under reduced motion the three dots all stay at
        // 0.45.
        p.setBrush(Theme::avecOpacite(c, lit == i ? 1 : 0.45));
        p.drawEllipse(QRectF(7.0 * i, (height() - 4) / 2.0, 4, 4));
    }
}

}  // namespace BarreBasseNote
