/*
 * Shows how full a conversation's context window is, first as a small ring with a percentage on a
 * button, then as a detailed sheet that can start a compaction. Levels, percentages and wording
 * come from the `JaugeDeContexte` functions; the code here turns them into colours and widgets.
 * The button is handed a usage value by its owner through `definirContexte`, whereas the sheet
 * listens to the thread and rebuilds itself on its signals. Both take the level's tint from
 * `BoutonJaugeDeContexte::teinte`, so ring and bar agree.
 */
#include "UI/FeuillesDuChat/JaugeDeContexte.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/Format.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace JC = JaugeDeContexte;

// ---- AnneauDeContexte ----

AnneauDeContexte::AnneauDeContexte(double part, Role teinte, QWidget* parent)
    : QWidget(parent), part_(part), teinte_(teinte) {
    setFixedSize(16, 16);
    // Lets hover and clicks through to the button that carries the ring.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AnneauDeContexte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the pen width of 2.5 is taken off each side, so the stroke stays inside the 16-point
    // square: the circle measures 13.5 across.
    const QRectF cercle = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
    QPen piste(Theme::couleur(&Palette::champ, this), 2.5);
    p.setPen(piste);
    p.drawEllipse(cercle);
    QPen trait(Theme::couleur(teinte_, this), 2.5);
    // The round cap gives a visible dot even to an arc of zero length. For a share of 0.25 the
    // sweep is 0.25 × 360 × 16 = 1440 sixteenths, a quarter turn drawn as -1440.
    trait.setCapStyle(Qt::RoundCap);
    p.setPen(trait);
    // Depuis le haut (90° chez Qt), dans le sens horaire (angles négatifs), en seizièmes de degré.
    p.drawArc(cercle, 90 * 16, -int(std::round(partTracee() * 360 * 16)));
}

// ---- BoutonJaugeDeContexte ----

Role BoutonJaugeDeContexte::teinte(JC::Niveau n) {
    // No `default`, so that a compiler can warn when a level is added; the normal level falls out
    // to the final return.
    switch (n) {
        case JC::Niveau::critique:
            return &Palette::destructif;
        case JC::Niveau::avertissement:
            return &Palette::avertissement;
        case JC::Niveau::normal:
            break;
    }
    return &Palette::lien;
}

// Kept apart from `teinte`: the text uses its own ink for the warning level and a muted one for
// the normal level, where the ring takes the link colour.
Role BoutonJaugeDeContexte::encreDuPourcentage(JC::Niveau n) {
    switch (n) {
        case JC::Niveau::critique:
            return &Palette::destructif;
        case JC::Niveau::avertissement:
            return &Palette::avertissementEncre;
        case JC::Niveau::normal:
            break;
    }
    return &Palette::encreAttenuee;
}

BoutonJaugeDeContexte::BoutonJaugeDeContexte(ContextUsage contexte, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), contexte_(std::move(contexte)), survol_(new Animateur(0, this)) {
    BoutonQuorel::habiller(this);
    ligne_ = new QHBoxLayout(this);
    ligne_->setContentsMargins(6, 0, 6, 0);
    ligne_->setSpacing(6);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action is copied into the closure, and an empty one makes the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
    // `update` is overloaded; `qOverload<>` picks the version without arguments, which repaints
    // the whole button at each step of the hover animation.
    connect(survol_, &Animateur::change, this, qOverload<>(&QWidget::update));
    // Must come after `ligne_` is created, since `poser` adds to it.
    poser();
}

void BoutonJaugeDeContexte::definirContexte(ContextUsage contexte) {
    // An equal value keeps the current widgets instead of rebuilding them.
    if (contexte == contexte_)
        return;
    contexte_ = std::move(contexte);
    poser();
}

QString BoutonJaugeDeContexte::textePourcentage() const {
    return QString::number(JC::pourcentage(contexte_)) + QStringLiteral("%");
}

void BoutonJaugeDeContexte::poser() {
    // The ring takes its share and tint at construction only, so both widgets are replaced rather
    // than modified. Deleting a widget also removes it from its layout, and on the first call the
    // pointers are null.
    delete anneau_;
    delete pourcentage_;
    const JC::Niveau n = JC::niveau(contexte_);
    // The raw ratio is passed; the ring bounds it itself when drawing.
    anneau_ = new AnneauDeContexte(contexte_.ratio, teinte(n), this);
    ligne_->addWidget(anneau_, 0, Qt::AlignVCenter);
    pourcentage_ = new Texte(textePourcentage(), Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Medium)),
                             encreDuPourcentage(n), this);
    pourcentage_->setWordWrap(false);
    pourcentage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ligne_->addWidget(pourcentage_, 0, Qt::AlignVCenter);
    const QString libelle = JC::libelle(contexte_);
    setAccessibleName(libelle);
    setToolTip(libelle);
    // The width follows the text, as when "9%" becomes "10%", and the size policy is fixed: the
    // parent layout has to be told to read `sizeHint` again.
    updateGeometry();
}

QSize BoutonJaugeDeContexte::sizeHint() const {
    return {ligne_->sizeHint().width(), 28};
}

void BoutonJaugeDeContexte::enterEvent(QEnterEvent* e) {
    survol_->viser(1, 120);
    BoutonBase::enterEvent(e);
}

void BoutonJaugeDeContexte::leaveEvent(QEvent* e) {
    survol_->viser(0, 120);
    BoutonBase::leaveEvent(e);
}

void BoutonJaugeDeContexte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (survol_->valeur() > 0) {
        QColor fond = Theme::couleur(&Palette::champ, this);
        // The animated value scales the theme colour's own alpha: at 0.5 the background has half
        // its usual opacity, so it fades in and out without a jump.
        fond.setAlphaF(fond.alphaF() * survol_->valeur());
        p.setPen(Qt::NoPen);
        p.setBrush(fond);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()).adjusted(1, 1, -1, -1), 12);
}

// ---- FeuilleDeContexte ----

namespace {

QWidget* rangee(const JC::Rangee& r, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("rangee:") + r.libelle);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(new Texte(r.libelle, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, w), 0,
                 Qt::AlignBaseline);
    l->addStretch(1);
    // The stretch can shrink to nothing in a narrow sheet; this spacing still separates the label
    // from the value.
    l->addSpacing(8);
    auto* valeur =
        new Texte(r.valeur, Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)), &Palette::encre, w);
    valeur->setObjectName(QStringLiteral("valeur"));
    l->addWidget(valeur, 0, Qt::AlignBaseline);
    if (r.aide)
        w->setToolTip(*r.aide);
    // Un seul élément pour l'accessibilité : le libellé et la valeur.
    w->setAccessibleName(r.libelle + QStringLiteral(" : ") + r.valeur);
    for (auto* enfant : w->findChildren<QWidget*>())
        enfant->setAccessibleName(QString());
    return w;
}

}  // namespace

FeuilleDeContexte::FeuilleDeContexte(FilDeDiscussion& fil, QWidget* parent)
    : FeuilleQuorel(titre, std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                    TailleDeFeuille::etroite, true, Detentes{Detente::moyenne()}, new QWidget, parent),
      fil_(&fil) {
    setObjectName(QStringLiteral("FeuilleDeContexte"));
    pile_ = new QVBoxLayout(contenu());
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(16);
    // This list compiles only while the signals share one signature. With the sheet as receiver,
    // Qt drops the connections when it is destroyed.
    for (auto signal :
         {&FilDeDiscussion::detailChange, &FilDeDiscussion::compactageChange, &FilDeDiscussion::envoiChange,
          &FilDeDiscussion::conversationIdChange, &FilDeDiscussion::provisoireChange})
        connect(&fil, signal, this, &FeuilleDeContexte::redessiner);
    redessiner();
}

void FeuilleDeContexte::redessiner() {
    while (QLayoutItem* i = pile_->takeAt(0)) {
        // Deferred deletion, because the redraw can be reached from the click of the compaction
        // button that is being removed.
        if (QWidget* w = i->widget())
            w->deleteLater();
        delete i;
    }
    // The guarded pointer would clear itself only at the actual deletion; until then `bouton`
    // would return a button already condemned.
    bouton_ = nullptr;
    // With the thread gone or its detail absent, the sheet stays empty and the subtitle of the
    // previous state is removed.
    if (!fil_ || !fil_->detail()) {
        entete()->definirSousTitre(std::nullopt);
        return;
    }
    // A reference into the thread's detail, good for this call only; the closure below captures
    // the thread and not `u`.
    const ContextUsage& u = fil_->detail()->context;
    const JC::Niveau n = JC::niveau(u);
    entete()->definirSousTitre(JC::conseil(u));
    QWidget* c = contenu();

    auto* usage = new QWidget(c);
    usage->setObjectName(QStringLiteral("usage"));
    auto* colonne = new QVBoxLayout(usage);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto* ligne = new QHBoxLayout;
    const QFont petite = Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal));
    auto* decompte = new Texte(JC::decompte(u), petite, &Palette::encreAttenuee, usage);
    decompte->setObjectName(QStringLiteral("decompte"));
    ligne->addWidget(decompte, 0, Qt::AlignBaseline);
    ligne->addStretch(1);
    ligne->addSpacing(8);
    auto* pourcent =
        new Texte(QString::number(JC::pourcentage(u)) + QStringLiteral("%"), petite, &Palette::encreAttenuee, usage);
    pourcent->setObjectName(QStringLiteral("pourcentage"));
    ligne->addWidget(pourcent, 0, Qt::AlignBaseline);
    colonne->addLayout(ligne);
    auto* barre = new Jauge(JC::partDeLaBarre(u), BoutonJaugeDeContexte::teinte(n), usage);
    barre->setObjectName(QStringLiteral("barre"));
    colonne->addWidget(barre);
    pile_->addWidget(usage);

    auto* rangees = new QWidget(c);
    rangees->setObjectName(QStringLiteral("rangees"));
    auto* r = new QVBoxLayout(rangees);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(8);
    for (const JC::Rangee& x : JC::rangees(u, fil_->detail()->messages.size(), fil_->empreinteDeLaDiscussion()))
        r->addWidget(rangee(x, rangees));
    pile_->addWidget(rangees);

    // The note appears only while the usage is an estimate; a measured one does without it.
    if (!u.measured) {
        auto* note = new Texte(JC::noteDEstimation, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, c);
        note->setObjectName(QStringLiteral("estimation"));
        note->setWordWrap(true);
        pile_->addWidget(note);
    }

    QPointer<FilDeDiscussion> fil = fil_;
    bouton_ = new BoutonFeuille(
        compacter, std::nullopt, AllureBoutonFeuille::secondaire, false, true, false,
        [fil] {
            if (fil)
                fil->compacter();
        },
        c);
    bouton_->setObjectName(QStringLiteral("compacter"));
    bouton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pile_->addWidget(bouton_);
    suivreLeBouton();
}

// Sets text, progress and availability together. The button is active only if the conversation has
// an identifier, nothing is in progress on the thread and the context can be compacted; a
// conversation without an identifier leaves it inactive however full the context is.
void FeuilleDeContexte::suivreLeBouton() {
    if (!bouton_ || !fil_ || !fil_->detail())
        return;
    const bool enCompactage = fil_->compactage();
    bouton_->setText(enCompactage ? compactage : compacter);
    bouton_->definirEnCours(enCompactage);
    bouton_->definirActif(fil_->conversationId().has_value() && !fil_->enCours() &&
                          JC::compactable(fil_->detail()->context));
}
