/*
 * Builds the left side of the dock as pills to start, follow, resume or open a recording, plus the
 * settings panel reached by right click and the row that lines a pill up with the assistant. The
 * pills get their main actions as callbacks, while settings and retry go through the model's
 * gestures. Two kinds of update coexist: construire throws the views away and rebuilds them when
 * the form changes, while majEtat only refreshes text, enabled state and highlight. The row
 * decides last, hiding the assistant when both no longer fit.
 */
#include "UI/BarreBasseNote/Pastilles.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/NoteBarre/Bulles.h"
#include "UI/BarreBasseNote/ActionsAccessibles.h"
#include "UI/BarreBasseNote/LignesDuDock.h"
#include "UI/BarreBasseNote/MenusDuDock.h"
#include "UI/BarreBasseNote/OndesEtVumetre.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/Composition.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace BarreBasseNote {

using NoteBarre::FormeDuDock;
using NoteBarre::OndesDuDock;

namespace {

Texte* legende(const QString& texte, QWidget* parent) {
    return new Texte(texte, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, parent);
}

// A filled disc. It keeps the colour's role rather than the colour itself, which is looked up at
// paint time and so follows the current theme.
class Pastille final : public QWidget {
public:
    Pastille(double cote, Role role, QWidget* parent) : QWidget(parent), role_(role) {
        setFixedSize(static_cast<int>(cote), static_cast<int>(cote));
    }
    Role role_;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(role_, this));
        p.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

// When inactive, both the dot and the word turn to the tertiary ink; the caller still has to
// disable the section that holds them.
QWidget* pointEtMot(const QString& mot, bool actif, QWidget* parent) {
    auto* v = new QWidget(parent);
    auto* r = new QHBoxLayout(v);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(8);
    r->addWidget(new Pastille(9, actif ? &Palette::destructif : &Palette::encreTertiaire, v), 0, Qt::AlignVCenter);
    r->addWidget(
        new Texte(mot, Typographie::texte(14, QFont::DemiBold), actif ? &Palette::encre : &Palette::encreTertiaire, v),
        0, Qt::AlignVCenter);
    return v;
}

// ---- Les réglages ----

ReglagesEnregistrement::ReglagesEnregistrement(ModeleEnregistreur& modele, QWidget* parent)
    : QFrame(parent), modele_(&modele), pile_(new QVBoxLayout(this)) {
    // 280 points : un titre trop long s'abrège dans sa rangée.
    setFixedWidth(280);
    pile_->setContentsMargins(14, 14, 14, 14);
    pile_->setSpacing(12);
    construire();
    // Any change of the model rebuilds the whole panel, whichever value moved.
    connect(&modele, &ModeleEnregistreur::change, this, &ReglagesEnregistrement::construire);
}

void ReglagesEnregistrement::construire() {
    // takeAt hands over the layout item, which is deleted here, but not its widget. The widget is
    // deleted later because this rebuild can be triggered by a click inside it: choosing a source
    // changes the model, which calls construire while the click is still being handled.
    while (QLayoutItem* item = pile_->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // These two sections are optional, so they go back to null before the rebuild and stay null
    // when their condition is not met.
    langue_ = telechargement_ = nullptr;
    if (!modele_)
        return;
    const ValeursEnregistreur& v = modele_->valeurs();
    const auto section = [this](const QString& titre, QWidget* contenu) {
        auto* s = new QWidget(this);
        auto* p = new QVBoxLayout(s);
        p->setContentsMargins(0, 0, 0, 0);
        p->setSpacing(4);
        p->addWidget(legende(titre, s));
        // The content arrives without a parent; the section adopts it here and destroys it at the
        // next rebuild.
        contenu->setParent(s);
        p->addWidget(contenu);
        pile_->addWidget(s);
        return s;
    };
    // The callback holds a guarded pointer of its own, so a choice made after the model is gone
    // does nothing.
    QPointer<ModeleEnregistreur> m = modele_;
    liste_ = new ListeSources(v.source, v.applicationsSuivies, [m](Captation::SourceCaptation s) {
        if (m)
            ModeleEnregistreur::faire(m->gestes.choisirSource, s);
    });
    section(u"Source"_qs, liste_);
    // With no known language there is nothing to choose from, and the section is left out with its
    // title.
    if (!v.langues.isEmpty())
        langue_ = section(u"Langue parlée"_qs, menuLangue(*modele_, false));
    if (v.modeleAPreparer) {
        telechargement_ = new QWidget(this);
        auto* r = new QHBoxLayout(telechargement_);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(6);
        r->addWidget(new Rouet(12, std::nullopt, telechargement_), 0, Qt::AlignTop);
        auto* t = new Texte(u"Le modèle de transcription se télécharge, la première fois seulement."_qs,
                            Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, telechargement_);
        t->setWordWrap(true);
        t->definirLignesMax(3);
        r->addWidget(t, 1);
        pile_->addWidget(telechargement_);
    }
    // The width is fixed, so this adjusts the height to the sections present; the surrounding
    // window is measured again in poserLeVolet.
    adjustSize();
}

void ReglagesEnregistrement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath f;
    // The half-point inset centres the 1-point border on whole pixels and keeps it inside the
    // widget, where it would otherwise be clipped by half.
    f.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Composition::rayon(12), Composition::rayon(12));
    p.fillPath(f, Theme::couleur(&Palette::fond, this));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(f);
}

// Adds the settings to an existing widget without subclassing it: the filter on the anchor catches
// the context menu request, and the named action reaches ouvrir by another path. The object is a
// child of the anchor and dies with it.
ReglagesAuClicDroit::ReglagesAuClicDroit(QWidget* ancre, ModeleEnregistreur& modele)
    : QObject(ancre), ancre_(ancre), modele_(&modele) {
    ancre->installEventFilter(this);
    // With this policy the right click arrives as a ContextMenu event, which the filter below
    // relies on.
    ancre->setContextMenuPolicy(Qt::DefaultContextMenu);
    QPointer<ReglagesAuClicDroit> moi(this);
    nommerUneAction(ancre, action(), [moi] {
        if (moi)
            moi->ouvrir();
    });
    // Le volet grandit avec ce qu'il montre (la langue, le téléchargement),
    // une fois son contenu refait.
    connect(&modele, &ModeleEnregistreur::change, this, [moi] {
        // Direct connections run in the order they were made, and the panel inside the volet
        // connects later than this one. Measuring at once would therefore see the old content;
        // queued, the call runs after the rebuild.
        QMetaObject::invokeMethod(
            moi,
            [moi] {
                if (moi && moi->ouvert())
                    moi->poserLeVolet();
            },
            Qt::QueuedConnection);
    });
}

// Serves two installations: on the anchor for as long as it lives, and on the application from the
// moment the volet opens. The second one sees the events of all objects, so the first block
// handles closing and the second reacts to the anchor alone.
bool ReglagesAuClicDroit::eventFilter(QObject* objet, QEvent* e) {
    // The application filter also receives events sent to objects that are not widgets, such as
    // native windows, for which the cast below would be invalid.
    if (volet_ && volet_->isVisible() && objet->isWidgetType()) {
        auto* w = static_cast<QWidget*>(objet);
        const bool dehors = w->window() != volet_.data();
        const bool echap = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        if ((e->type() == QEvent::MouseButtonPress && dehors) || echap) {
            volet_->close();
            qApp->removeEventFilter(this);
            // Escape is consumed, so it closes the volet and nothing else. A click outside is let
            // through and still acts on what was clicked.
            return echap;
        }
    }
    if (objet == ancre_ && e->type() == QEvent::ContextMenu) {
        auto* clic = static_cast<QContextMenuEvent*>(e);
        ElementMenu entree;
        // The qualified name is needed because the local variable entree hides the method of the
        // same name.
        entree.titre = ReglagesAuClicDroit::entree();
        QPointer<ReglagesAuClicDroit> moi(this);
        // Le volet s'ouvre une fois le menu refermé (deux surgissants ne se chevauchent pas).
        entree.action = [moi] {
            QMetaObject::invokeMethod(
                moi,
                [moi] {
                    if (moi)
                        moi->ouvrir();
                },
                Qt::QueuedConnection);
        };
        Surgissants::menuAuPoint(ancre_, ancre_->accessibleName(), clic->globalPos(), {},
                                 [&entree](const auto&) { return ElementsMenu{entree}; });
        // The request ends here, so neither the anchor nor its parents handle it a second time.
        return true;
    }
    return QObject::eventFilter(objet, e);
}

// Also used to bring back a volet that is already open: it is then placed and raised again, not
// rebuilt. The preparation gesture comes before the panel is built, so that the panel reads the
// values as that gesture leaves them.
void ReglagesAuClicDroit::ouvrir() {
    if (!modele_ || !ancre_)
        return;
    ModeleEnregistreur::faire(modele_->gestes.preparer);
    if (!volet_) {
        // Une fenêtre sans cadre que referme un clic ailleurs ou Échap. Portée
        // par la fenêtre de la pastille, elle en suit l'aspect tant qu'elle est ouverte.
        auto* cadre = new QFrame(ancre_->window(), Qt::Tool | Qt::FramelessWindowHint);
        // Closing destroys the frame instead of hiding it, along with the panel and its connection
        // to the model.
        cadre->setAttribute(Qt::WA_DeleteOnClose);
        // The panel paints its own rounded background; without this, the corners of the window
        // would show as a square behind it.
        cadre->setAttribute(Qt::WA_TranslucentBackground);
        auto* pile = new QVBoxLayout(cadre);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->addWidget(new ReglagesEnregistrement(*modele_, cadre));
        volet_ = cadre;
    }
    // Placed before being shown, so that it does not appear somewhere else first.
    poserLeVolet();
    volet_->show();
    volet_->raise();
    // Needed to notice a press in another window of the application. Installing the same filter
    // again does not double it.
    qApp->installEventFilter(this);
}

void ReglagesAuClicDroit::poserLeVolet() {
    if (!volet_ || !ancre_)
        return;
    // A layout caches its size hints; they are dropped so that adjustSize measures the rebuilt
    // content and the volet can shrink as well as grow.
    if (QLayout* pile = volet_->layout())
        pile->invalidate();
    volet_->adjustSize();
    // Au-dessus de la pastille, la flèche sur son bord haut.
    Surgissants::Pose pose;
    pose.ancre = Surgissants::ancreDe(ancre_);
    pose.cote = Surgissants::Cote::dessus;
    pose.ecart = 6;
    Surgissants::poser(volet_, pose);
}

// ---- Enregistrer ----

PastilleEnregistrer::PastilleEnregistrer(ModeleEnregistreur& modele, bool actif, const QString& aide,
                                         std::function<void()> demarrer, QWidget* parent)
    : PastilleDeDock(actif, false, true, parent), section_(new SectionDeDock(this)) {
    section_->ajouter(pointEtMot(u"Enregistrer"_qs, actif));
    section_->setEnabled(actif);
    section_->setAccessibleName(u"Enregistrer"_qs);
    connect(section_, &QAbstractButton::clicked, this, [demarrer = std::move(demarrer)] {
        if (demarrer)
            demarrer();
    });
    ajouter(section_);
    setToolTip(aide);
    // Attached to the whole pill, not to its section.
    reglages_ = new ReglagesAuClicDroit(this, modele);
}

// ---- En direct ----

PastilleDirect::PastilleDirect(ModeleEnregistreur& modele, NoteBarre::EtatDuDock::Gauche gauche, double dureeServeur,
                               std::function<void()> ouvrir, QWidget* parent)
    : PastilleDeDock(false, false, true, parent),
      modele_(&modele),
      gauche_(gauche),
      dureeServeur_(dureeServeur),
      ouvrirTranscription_(std::move(ouvrir)) {
    construire();
    connect(&modele, &ModeleEnregistreur::change, this, &PastilleDirect::majEtat);
    connect(&modele.jauge(), &Jauge::dureeChange, this, &PastilleDirect::majEtat);
}

void PastilleDirect::definirGauche(NoteBarre::EtatDuDock::Gauche gauche) {
    // An equal form keeps the existing views, and with them the hover state and the progress of
    // the bars.
    if (gauche == gauche_)
        return;
    gauche_ = gauche;
    construire();
}

QString PastilleDirect::texteDuMinuteur() const {
    // The local gauge counts from the current session, so what the server already holds is added
    // to it: 3600 s there and 65 s here give a timer at 3665 s.
    return NoteBarre::minuteur(dureeServeur_ + (modele_ ? modele_->jauge().duree() : 0));
}

// The spoken name carries the timer while recording or paused, but not during or after the
// deposit, when no timer is shown either.
QString PastilleDirect::accessible() const {
    switch (gauche_.forme) {
        case FormeDuDock::depotEchec:
            return u"Ouvrir la transcription"_qs;
        case FormeDuDock::depot:
            return u"Enregistrement en cours de dépôt. Ouvrir la transcription"_qs;
        case FormeDuDock::pause:
            return u"Enregistrement en pause, "_qs + texteDuMinuteur() + u". Ouvrir la transcription"_qs;
        default:
            return u"Enregistrement en cours, "_qs + texteDuMinuteur() + u". Ouvrir la transcription"_qs;
    }
}

// Rebuilds from scratch for the current form. vues_ lists only the outer pieces, since the
// separator, the bars and the timer are destroyed with the piece that contains them. The pointers
// are cleared right after, as majEtat uses them to know what exists.
void PastilleDirect::construire() {
    qDeleteAll(vues_);
    vues_.clear();
    reessai_ = ouvrir_ = nullptr;
    minuteur_ = nullptr;
    ondes_ = nullptr;
    if (!modele_)
        return;
    if (gauche_.forme == FormeDuDock::depotEchec) {
        reessai_ = new SectionDeDock(this);
        reessai_->ajouter(
            new Texte(u"Réessayer le dépôt"_qs, Typographie::texte(14, QFont::DemiBold), &Palette::encre));
        reessai_->setAccessibleName(u"Réessayer le dépôt"_qs);
        QPointer<ModeleEnregistreur> m = modele_;
        connect(reessai_, &QAbstractButton::clicked, this, [m] {
            // Checked again at click time: the failure may have been cleared since the button was
            // built.
            if (m && m->valeurs().depotEnEchec)
                ModeleEnregistreur::faire(m->gestes.reessayerDepot);
        });
        connect(reessai_, &SectionDeDock::survolChange, this, &PastilleDirect::majEtat);
        ajouter(reessai_);
        auto* filet = new FiletDePastille(this);
        // The separator sits in a box so that its layout can centre it vertically between the two
        // sections.
        auto* boite = new QWidget(this);
        auto* r = new QHBoxLayout(boite);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(filet, 0, Qt::AlignVCenter);
        ajouter(boite);
        vues_ << reessai_ << boite;
    }
    ouvrir_ = new SectionDeDock(this);
    ouvrir_->setToolTip(u"Ouvrir la transcription (Maj+Ctrl+T)"_qs);
    if (gauche_.forme == FormeDuDock::depot) {
        // During the deposit a spinner and a word replace both the bars and the timer.
        ouvrir_->ajouter(new Rouet(12));
        ouvrir_->ajouter(
            new Texte(u"Enregistrement…"_qs, Typographie::texte(14, QFont::DemiBold), &Palette::encreTertiaire));
    } else {
        // Only the active form listens to the gauge; the others get a drawing that needs no level.
        // With no value given, the inactive drawing is used.
        if (gauche_.ondes == OndesDuDock::actives)
            ondes_ = new OndesEnDirect(modele_->jauge());
        else
            ondes_ = new OndesDeDock(gauche_.ondes.value_or(OndesDuDock::inactives));
        ouvrir_->ajouter(ondes_);
        if (gauche_.temps) {
            minuteur_ =
                new Texte(texteDuMinuteur(), Typographie::chiffresTabulaires(Typographie::texte(14, QFont::DemiBold)),
                          gauche_.forme == FormeDuDock::direct ? &Palette::encre : &Palette::encreTertiaire);
            minuteur_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            ouvrir_->ajouter(minuteur_);
        }
    }
    if (gauche_.chevron)
        ouvrir_->ajouter(chevronDeBarre(true, 14));
    connect(ouvrir_, &QAbstractButton::clicked, this, [this] {
        if (ouvrirTranscription_)
            ouvrirTranscription_();
    });
    connect(ouvrir_, &SectionDeDock::survolChange, this, &PastilleDirect::majEtat);
    ajouter(ouvrir_);
    vues_ << ouvrir_;
    adjustSize();
    // The new sections start without a spoken name or a settled state; this gives them both at
    // once.
    majEtat();
}

// Runs on model changes, on duration ticks and on hover, so it must stay cheap: it touches
// existing widgets and creates none.
void PastilleDirect::majEtat() {
    if (!modele_ || !ouvrir_)
        return;
    const bool depotEnCours = modele_->valeurs().depotEnCours;
    if (reessai_)
        reessai_->setEnabled(!depotEnCours);
    // Le texte ne change qu'à chaque seconde ; sa largeur, avec lui (le
    // libellé redemande alors sa place de lui-même).
    if (minuteur_)
        minuteur_->setText(texteDuMinuteur());
    // Rewritten on each pass because it contains the time shown by the timer.
    ouvrir_->setAccessibleName(accessible());
    // Hovering the retry section lights the pill only if it can be used: during a deposit, only
    // the transcription section does so.
    definirActif((reessai_ && reessai_->survole() && !depotEnCours) || ouvrir_->survole());
}

// ---- Reprendre ----

PastilleReprendre::PastilleReprendre(ModeleEnregistreur& modele, bool actif, const QString& aide,
                                     std::function<void()> reprendre, std::function<void()> ouvrir, QWidget* parent)
    : PastilleDeDock(false, false, true, parent),
      actif_(actif),
      reprise_(new SectionDeDock(this)),
      ouvrir_(new SectionDeDock(this)) {
    reprise_->ajouter(pointEtMot(u"Reprendre"_qs, actif));
    reprise_->setEnabled(actif);
    reprise_->setToolTip(aide);
    reprise_->setAccessibleName(u"Reprendre"_qs);
    connect(reprise_, &QAbstractButton::clicked, this, [reprendre = std::move(reprendre)] {
        if (reprendre)
            reprendre();
    });
    // The settings belong to the resume section alone; a right click on the transcription side
    // does not open them.
    reglages_ = new ReglagesAuClicDroit(reprise_, modele);
    ajouter(reprise_);
    auto* boite = new QWidget(this);
    auto* r = new QHBoxLayout(boite);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(new FiletDePastille(boite), 0, Qt::AlignVCenter);
    ajouter(boite);
    ouvrir_->rangee()->setSpacing(6);
    ouvrir_->ajouter(new OndesDeDock(OndesDuDock::inactives));
    ouvrir_->ajouter(chevronDeBarre(true, 14));
    ouvrir_->setToolTip(u"Ouvrir la transcription (Maj+Ctrl+T)"_qs);
    ouvrir_->setAccessibleName(u"Ouvrir la transcription"_qs);
    connect(ouvrir_, &QAbstractButton::clicked, this, [ouvrir = std::move(ouvrir)] {
        if (ouvrir)
            ouvrir();
    });
    ajouter(ouvrir_);
    // Une section inactive ne reçoit pas le survol : on le suit sur la pastille.
    connect(reprise_, &SectionDeDock::survolChange, this, &PastilleReprendre::majHalo);
    connect(ouvrir_, &SectionDeDock::survolChange, this, &PastilleReprendre::majHalo);
    adjustSize();
}

void PastilleReprendre::majHalo() {
    // actif_ is tested here because a disabled resume section must not light the pill as if it
    // could be pressed.
    definirActif((reprise_->survole() && actif_) || ouvrir_->survole());
}

// ---- Transcription ----

std::optional<QString> PastilleTranscription::libelle(const NoteBarre::EtatDuDock::Gauche& gauche,
                                                      const std::optional<QString>& ailleurs) {
    if (gauche.forme != FormeDuDock::ailleurs)
        return std::nullopt;
    return u"En cours sur "_qs + ailleurs.value_or(u"un autre appareil"_qs);
}

// The chevron decides whether the pill opens anything: it enables the section and selects the
// tooltip and description. Without it the pill is purely informative, and its tooltip repeats the
// label if there is one.
PastilleTranscription::PastilleTranscription(NoteBarre::EtatDuDock::Gauche gauche, std::optional<QString> ailleurs,
                                             std::function<void()> ouvrir, QWidget* parent)
    : PastilleDeDock(gauche.chevron, false, true, parent), section_(new SectionDeDock(this)) {
    const auto texte = libelle(gauche, ailleurs);
    section_->rangee()->setSpacing(texte ? 10 : 6);
    if (gauche.ondes)
        section_->ajouter(new OndesDeDock(*gauche.ondes));
    if (texte)
        section_->ajouter(new Texte(*texte, Typographie::texte(14, QFont::DemiBold), &Palette::encre));
    if (gauche.chevron)
        section_->ajouter(chevronDeBarre(true, 14));
    section_->setEnabled(gauche.chevron);
    section_->setToolTip(gauche.chevron ? u"Ouvrir la transcription"_qs : texte.value_or(QString()));
    // With no visible label, a screen reader would find only drawings, so a generic name is given.
    section_->setAccessibleName(texte.value_or(u"Transcription"_qs));
    section_->setAccessibleDescription(gauche.chevron ? u"Ouvrir la transcription"_qs : QString());
    connect(section_, &QAbstractButton::clicked, this, [ouvrir = std::move(ouvrir)] {
        if (ouvrir)
            ouvrir();
    });
    ajouter(section_);
}

// ---- La rangée ----

RangeeDuDock::RangeeDuDock(QWidget* gauche, QWidget* assistant, double largeur, QWidget* parent)
    : QWidget(parent), largeur_(largeur) {
    BandeauToast::garderDegage(this);
    auto* r = new QHBoxLayout(this);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(8);
    gauche_ = gauche;
    assistant_ = assistant;
    if (gauche) {
        gauche->setParent(this);
        // Elle garde son libellé entier : l'assistant cède la place qui manque.
        gauche->setSizePolicy(QSizePolicy::Fixed, gauche->sizePolicy().verticalPolicy());
        r->addWidget(gauche, 0, Qt::AlignVCenter);
    }
    if (assistant) {
        assistant->setParent(this);
        r->addWidget(assistant, 1, Qt::AlignVCenter);
    } else {
        r->addStretch(1);
    }
}

// Shows the assistant only if its minimum width fits beside the pill. With a pill of 200, a
// spacing of 8 and a minimum of 120, 328 points are needed: at 327 it is hidden, at 328 it is
// back.
void RangeeDuDock::placerLAssistant() {
    if (!gauche_ || !assistant_)
        return;
    const QMargins m = contentsMargins();
    const int besoin =
        gauche_->sizeHint().width() + layout()->spacing() + assistant_->minimumSizeHint().width();
    const bool tient = width() - m.left() - m.right() >= besoin;
    // isHidden equals tient exactly when the current state is wrong. Acting only then matters,
    // since changing the visibility asks for a new layout, which comes back here through event.
    // isHidden also gives the widget's own state, where isVisible would be false as long as the
    // row itself is not shown.
    if (assistant_->isHidden() == tient)
        assistant_->setVisible(tient);
}

bool RangeeDuDock::event(QEvent* e) {
    // Une pastille qui change de largeur (le minuteur qui passe l'heure) redemande la place.
    if (e->type() == QEvent::LayoutRequest)
        placerLAssistant();
    return QWidget::event(e);
}

void RangeeDuDock::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placerLAssistant();
    // The old answer is taken before largeur_ changes, so the signal leaves only when the width
    // crosses the limit, not at each step of a resize.
    const bool avant = etroite();
    largeur_ = width();
    if (etroite() != avant)
        emit etroiteChange(etroite());
}

}  // namespace BarreBasseNote
