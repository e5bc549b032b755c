/*
 * Builds the dock's transcription panel: served pages above, live bubbles below, with search, copy
 * and an optional foot of recording commands. A change of the recorder model runs recalculer,
 * which rebuilds the live bubbles and the title and leaves the served turns in place; new pages go
 * through poserLesPages, which lays out both. Page readings are coroutines checked against
 * numeroDeLecture_, so a late answer for a former key is dropped, while charge_ bars a page
 * request during another. Moves and resizes of the scrolled content feed SuiviDuDirect, which
 * decides whether the end stays in view.
 */
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/NoteBarre/DatesDeNote.h"
#include "Core/Transcription/LignesDeTranscription.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/BarreBasseNote/LignesDuDock.h"
#include "UI/BarreBasseNote/ListeDesToursServis.h"
#include "UI/BarreBasseNote/OndesEtVumetre.h"
#include "UI/BarreBasseNote/PremieresPages.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/BarreBasseNote/Symboles.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace BarreBasseNote {

using NoteBarre::CoteDeBulle;
using NoteBarre::SourceDeCaptation;

// ---- Les bulles ----

QList<BulleDuDirect> bullesDeBarre(bool enDirect, const ValeursEnregistreur& v,
                                   const QList<NomsEnDirect::Passage>& passagesNommes) {
    if (!enDirect)
        return {};
    const auto S = NoteBarre::sourceDepuisBrut(v.sourceDeLaSeance);
    QList<BulleDuDirect> r;
    // Named passages replace the model's turns as a whole, with no merge: one named passage and
    // five turns in v.tours give one finished bubble. An empty list falls back to the turns.
    if (!passagesNommes.isEmpty()) {
        for (const auto& p : passagesNommes) {
            BulleDuDirect b;
            b.id = p.id.toString(QUuid::WithoutBraces).toUpper();
            b.cote = NoteBarre::coteDuTour(NoteBarre::voieDepuisBrut(p.voie), p.locuteur, S);
            b.locuteur = p.locuteur;
            b.texte = p.texte;
            const QString nom = p.nom ? p.nom->trimmed() : QString();
            // Without a name to show, nom stays unset and VueDeBulle builds the header from
            // locuteur instead.
            if (p.nomAffiche && !nom.isEmpty()) {
                b.nom = nom + u" \u00B7 à confirmer"_qs;
                b.aide =
                    u"Nom lu à l'écran pendant l'enregistrement. L'attribution définitive se fait à l'arrêt : ce "
                    u"nom peut changer, ou redevenir « Eux »."_qs;
            }
            r.append(b);
        }
    } else {
        for (const auto& t : v.tours) {
            // A turn that carries no channel gets one from its speaker, so that coteDuTour has
            // something to judge by: "Eux" counts as systeme, any other speaker as micro.
            const QString voie = t.voie.value_or(t.locuteur == u"Eux" ? u"systeme"_qs : u"micro"_qs);
            r.append({t.id.toString(QUuid::WithoutBraces).toUpper(),
                      NoteBarre::coteDuTour(NoteBarre::voieDepuisBrut(voie), t.locuteur, S), t.locuteur, t.texte, false,
                      std::nullopt, std::nullopt});
        }
    }
    // Unfinished text comes after the finished bubbles, one bubble per voice that has text,
    // flagged enCours so that VueDeBulle draws it fainter.
    for (const auto& [voix, texte] : v.enCours) {
        if (texte.isEmpty())
            continue;
        // With the microphone alone, every unfinished bubble goes left whatever its voice; with
        // another source, "Eux" goes left and the other voices right.
        const CoteDeBulle cote = S == SourceDeCaptation::microSeul ? CoteDeBulle::gauche
                                 : voix == u"Eux"                  ? CoteDeBulle::gauche
                                                                   : CoteDeBulle::droite;
        // The id comes from the voice and not from the text, so it stays the same while the text
        // grows.
        r.append({u"en-cours-"_qs + voix, cote, voix, texte, true, std::nullopt, std::nullopt});
    }
    return r;
}

std::optional<QString> debutDuDirect(bool enDirect, const ValeursEnregistreur& v) {
    // Without a live session, a note or a valid start there is no time to show, and montrerDirect
    // leaves the time mark out.
    if (!enDirect || !v.noteId || !v.debut.isValid())
        return std::nullopt;
    return v.debut.toString(u"HH:mm"_qs);
}

qint64 nombreDIntervenants(qint64 servis, const QList<BulleDuDirect>& bulles) {
    QSet<QString> locuteurs;
    for (const auto& b : bulles)
        locuteurs.insert(b.locuteur);
    // The larger of the two counts, not their sum, since the same people can be on both sides. Two
    // served speakers and live bubbles from Moi, Eux and Eux give max(2, 2) = 2.
    return std::max<qint64>(servis, locuteurs.size());
}

// The parameters are taken by value so that they live in the coroutine's frame across the
// readings, even if the caller's own copies go away. A page that fails yields nullopt, with
// nothing partial returned; nothing to copy yields an empty string.
QCoro::Task<std::optional<QString>> texteACopier(LirePage lire, bool aUneTranscription, std::optional<QString> direct) {
    QString servi;
    if (aUneTranscription && lire) {
        qint64 offset = 0;
        for (int pages = 0; pages < kPagesMax; ++pages) {
            const std::optional<AnnexeNote> page = co_await lire(offset);
            if (!page)
                co_return std::nullopt;
            servi += page->texte;
            // An offset that does not advance ends the loop as surely as a missing one. At offset
            // 50, a next of 80 carries on and a next of 50 stops, so a page that points at itself
            // is not read again and again.
            if (!page->next || *page->next <= offset)
                break;
            offset = *page->next;
        }
    }
    // The live text follows the served text after a blank line; without served text it starts the
    // result, with no leading blank.
    if (direct && !direct->isEmpty())
        servi += (servi.isEmpty() ? QString() : u"\n\n"_qs) + *direct;
    co_return servi;
}

namespace {

const QString kAideMarqueLu =
    u"Nom lu dans la fenêtre de la visio pendant l'enregistrement. Renommez-le s'il est inexact."_qs;

// La bulle d'un tour servi : son en-tête (locuteur, heure, marque « lu ») quand le service le demande.
BulleDuDirect bulleServie(const TourServi& t) {
    BulleDuDirect b;
    // Any value other than "droite" falls on the left, including an empty one.
    b.cote = t.cote == u"droite" ? CoteDeBulle::droite : CoteDeBulle::gauche;
    b.locuteur = t.locuteur;
    b.texte = t.texte;
    if (t.afficherNom) {
        b.nom = NoteBarre::enTeteDeBulle(t.locuteur, t.heure, t.lu, u" \u00B7 "_qs);
        if (t.lu)
            b.aide = kAideMarqueLu;
    } else {
        // Set but empty, which is not the same as unset: VueDeBulle takes an unset nom as a
        // request to build the header from the speaker, and an empty one as no header at all.
        b.nom = QString();
    }
    return b;
}

// Une bulle du direct (les tours servis sont dessinés par ListeDesToursServis).
class VueDeBulle final : public QWidget {
public:
    // The content is fixed at construction. montrerDirect creates new views instead of updating
    // old ones, so the sizes kept below depend on nothing but the fonts and the permitted width.
    VueDeBulle(const BulleDuDirect& b, QWidget* parent) : QWidget(parent), droite_(b.cote == CoteDeBulle::droite) {
        auto* pile = new QVBoxLayout(this);
        pile->setContentsMargins(12, 8, 12, 8);
        pile->setSpacing(2);
        const QString entete = b.nom ? *b.nom : NoteBarre::enTeteDeBulle(b.locuteur, std::nullopt, false, u" · "_qs);
        if (!entete.isEmpty()) {
            entete_ = new Texte(entete, Typographie::chiffresTabulaires(Typographie::texte(11, QFont::DemiBold)),
                                &Palette::encreAttenuee, this);
            if (b.aide)
                entete_->setToolTip(*b.aide);
            pile->addWidget(entete_);
        }
        texte_ = new Texte(b.texte, Typographie::texte(13, QFont::Normal), &Palette::encre, this);
        texte_->setWordWrap(true);
        // The labels can change font on their own, so the view listens to them in order to drop
        // the sizes it has kept.
        texte_->installEventFilter(this);
        if (entete_)
            entete_->installEventFilter(this);
        if (b.enCours)
            texte_->definirOpacite(0.7);
        pile->addWidget(texte_);
        setMaximumWidth(420);
    }
    // Au plus sa largeur permise (420 points tant que le panneau ne l'a pas dite), la hauteur de
    // son texte replié à cette largeur.
    // Retenue pour une largeur permise : le fil en remet en page des centaines à la fois.
    QSize sizeHint() const override {
        if (indice_ && indice_->first == maximumWidth())
            return indice_->second;
        // The natural width is kept apart from the hint because it depends on text and font alone:
        // when the permitted width changes, it is reused and just the wrapping is measured again.
        if (!naturelle_) {
            naturelle_ = QFontMetricsF(texte_->font()).horizontalAdvance(texte_->text());
            if (entete_)
                naturelle_ =
                    std::max(*naturelle_, QFontMetricsF(entete_->font()).horizontalAdvance(entete_->text()));
        }
        // 24 covers the side margins of 12, and 2 is slack so that a fraction of a point does not
        // force a line break. A natural width of 100.3 gives 101 + 2 + 24 = 127; with 90
        // permitted, the result is 90 and the text wraps.
        const int largeur = std::min(static_cast<int>(std::ceil(*naturelle_)) + 2 + 24, maximumWidth());
        indice_ = {maximumWidth(), QSize(largeur, hauteurPour(largeur))};
        return indice_->second;
    }
    // The minimum equals the hint, so a crowded layout cannot squeeze the bubble and cut its text.
    QSize minimumSizeHint() const override { return sizeHint(); }
    // La hauteur est celle du texte replié à la largeur de `sizeHint`, pas celle de la pile.
    bool hasHeightForWidth() const override { return false; }
    // Redoes the pile's sum by hand: 16 for the margins above and below, the wrapped text, 2 of
    // slack, then the header and its spacing of 2. A text of 34 and a header of 14 give 16 + 34 +
    // 2 + 14 + 2 = 68. The margins and spacing set in the constructor must change together with
    // these numbers.
    int hauteurPour(int largeur) const {
        const int interieur = std::max(1, largeur - 24);
        const QFontMetrics m(texte_->font());
        // The box is tall enough for its height not to limit the measure; the width alone drives
        // the wrapping.
        const int texte = m.boundingRect(QRect(0, 0, interieur, 1 << 20), Qt::TextWordWrap, texte_->text()).height();
        return 16 + texte + 2 + (entete_ ? entete_->sizeHint().height() + 2 : 0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath f;
        f.addRoundedRect(QRectF(rect()), 14, 14);
        p.fillPath(f, Theme::couleur(droite_ ? &Palette::bulle : &Palette::champ, this));
    }

    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            oublierLaTaille();
        QWidget::changeEvent(e);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FontChange)
            oublierLaTaille();
        return QWidget::eventFilter(o, e);
    }
    // Both kept sizes go together, as both were measured with the former font. updateGeometry then
    // makes the parent layout ask for the hint again; without it the bubble would keep its old
    // size.
    void oublierLaTaille() {
        naturelle_.reset();
        indice_.reset();
        updateGeometry();
    }

private:
    bool droite_;
    Texte* entete_ = nullptr;
    Texte* texte_ = nullptr;
    mutable std::optional<double> naturelle_;
    mutable std::optional<std::pair<int, QSize>> indice_;
};

// Un bouton du pied : capsule bordée (remplie de `champ` si demandé), 34 points de haut.
class BoutonDuPied final : public QAbstractButton {
public:
    enum class Tete { aucune, point, carre, rouet };
    BoutonDuPied(QString titre, double taille, Tete tete, bool rempli, QWidget* parent)
        : QAbstractButton(parent), taille_(taille), tete_(tete), rempli_(rempli) {
        // The text must be set before setFixedSize, because sizeHint measures it; the size and the
        // head it also reads are already in place from the initialiser list.
        setText(titre);
        setAccessibleName(titre);
        BoutonNu::habiller(this);
        setFixedSize(sizeHint());
        if (tete == Tete::rouet) {
            rouet_ = new Rouet(11, std::nullopt, this);
            rouet_->setAttribute(Qt::WA_TransparentForMouseEvents);
            rouet_->move(12, (34 - rouet_->sizeHint().height()) / 2);
        }
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(Typographie::texte(taille_, QFont::DemiBold));
        // A dot takes 9 + 6 = 15 points, a square or a spinner 10 + 6 = 16. paintEvent advances x
        // by these same amounts, so the two must change together. A square before a text 50 wide
        // gives 12 + 16 + 50 + 12 = 90.
        const double tete = tete_ == Tete::aucune ? 0 : (tete_ == Tete::point ? 9 : 10) + 6;
        return {static_cast<int>(std::ceil(12 + tete + m.horizontalAdvance(text()) + 12)), 34};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(rempli_ ? QBrush(Theme::couleur(&Palette::champ, this)) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const bool actif = isEnabled();
        // A disabled button with a square or a spinner keeps the full ink here and fades through
        // the opacity further down; one with a dot does the opposite, taking the tertiary ink
        // without fading.
        const QColor encre = Theme::couleur(
            actif || tete_ == Tete::carre || tete_ == Tete::rouet ? &Palette::encre : &Palette::encreTertiaire, this);
        double x = 12;
        p.setPen(Qt::NoPen);
        if (tete_ == Tete::point) {
            p.setBrush(Theme::couleur(actif ? &Palette::destructif : &Palette::encreTertiaire, this));
            p.drawEllipse(QRectF(x, 12.5, 9, 9));
            x += 15;
        } else if (tete_ == Tete::carre) {
            p.setBrush(encre);
            p.drawRoundedRect(QRectF(x, 12, 10, 10), 2, 2);
            x += 16;
        } else if (tete_ == Tete::rouet) {
            // The spinner is a child widget that paints itself, so just its room is skipped here.
            x += 16;
        }
        QColor c = encre;
        if (!actif && tete_ != Tete::point)
            c.setAlphaF(c.alphaF() * 0.45);
        p.setPen(c);
        p.setFont(Typographie::texte(taille_, QFont::DemiBold));
        p.drawText(QRectF(x, 0, width() - x - 12, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   text());
    }

private:
    double taille_;
    Tete tete_;
    bool rempli_;
    Rouet* rouet_ = nullptr;
};

// Le rond de pause (deux barres) ou de reprise (la lecture).
class BoutonPause final : public QAbstractButton {
public:
    // The face and the wording are fixed for the life of the button:
    // PiedDeTranscription::construire makes a new one whenever the model changes.
    BoutonPause(bool enPause, QWidget* parent) : QAbstractButton(parent), enPause_(enPause) {
        BoutonNu::habiller(this);
        setFixedSize(34, 34);
        setAccessibleName(enPause ? u"Reprendre"_qs : u"Pause"_qs);
        setToolTip(enPause ? u"Reprendre (Ctrl+P)"_qs : u"Pause (Ctrl+P)"_qs);
    }
    bool enPause() const { return enPause_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        QColor c = Theme::couleur(&Palette::encre, this);
        if (!isEnabled())
            c.setAlphaF(c.alphaF() * 0.45);
        if (enPause_) {
            dessinerSymbole(p, Symbole::lecture, QRectF(11.5, 11.5, 11, 11), c);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(14, 11, 2, 12), 1, 1);
        p.drawRoundedRect(QRectF(20, 11, 2, 12), 1, 1);
    }

private:
    bool enPause_;
};

// « Revenir au direct » : capsule de 28 points, fond de page, filet de bordure.
class BoutonRevenirAuDirect final : public QAbstractButton {
public:
    explicit BoutonRevenirAuDirect(QWidget* parent) : QAbstractButton(parent) {
        setText(u"Revenir au direct"_qs);
        setAccessibleName(text());
        BoutonNu::habiller(this);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(Typographie::texte(12, QFont::Normal));
        return {static_cast<int>(std::ceil(m.horizontalAdvance(text()))) + 20, 28};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Theme::couleur(&Palette::fond, this));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(Theme::couleur(&Palette::encre, this));
        p.setFont(Typographie::texte(12, QFont::Normal));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

Texte* texteCentre(const QString& texte, double taille, Role role, QWidget* parent) {
    auto* t = new Texte(texte, Typographie::texte(taille, QFont::Normal), role, parent);
    t->setAlignment(Qt::AlignHCenter);
    t->setWordWrap(true);
    return t;
}

}  // namespace

// ---- Le suivi du bas ----

bool SuiviDuDirect::surDefilement(const QRectF& cadre, double hauteurVue, bool directNonVide) {
    // The former measures are set aside and the new ones stored before any return, even when the
    // view has no height, because the next call compares itself with them.
    const QRectF avant = cadreVu;
    const double hauteurAvant = hauteurVueVue;
    cadreVu = cadre;
    hauteurVueVue = hauteurVue;
    if (hauteurVue <= 0)
        return false;
    // Ce qui reste du contenu sous la partie visible.
    const double distance = cadre.bottom() - hauteurVue;
    bool parLUtilisateur = false;
    // An equal content height means a scroll or a resized view; a different one means that the
    // content changed. Content of 1000 in a view of 400 ends with its top at -600; a new bubble of
    // 60 brings the bottom to 460, so 60 remain below, suivre keeps its value and, if it was true,
    // the end is asked for.
    if (std::abs(cadre.height() - avant.height()) < 0.5) {
        const bool memeVue = std::abs(hauteurVue - hauteurAvant) < 0.5;
        if (distance <= kProche) {
            suivre = true;
            // Near the end with the view unchanged, the user has come back there alone: following
            // resumes and no descent is needed. If the view was resized instead, the end may have
            // to be caught up.
            parLUtilisateur = memeVue;
        } else if (memeVue) {
            // The steps of the animated descent pass here too. They move the content up, so suivre
            // is not cleared, and as they count as the user's moves they do not start another
            // descent.
            parLUtilisateur = true;
            // Le contenu descend : l'utilisateur remonte vers les passages plus anciens.
            if (cadre.top() - avant.top() > 0.5)
                suivre = false;
        }
    } else if (distance <= kProche) {
        suivre = true;
    }
    // The end is asked for when it is followed, the move is not the user's, live text exists and
    // more than half a point remains below; that last test avoids a descent that would change
    // nothing.
    return suivre && !parLUtilisateur && directNonVide && distance > 0.5;
}

// ---- Le squelette ----

FantomeBulles::FantomeBulles(QWidget* parent) : QWidget(parent) {
    setFixedHeight(170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"Chargement de la transcription"_qs);
    new BalayageSquelette(this);
}

// Four bars of 30 with gaps of 10 make 150, set against the bottom: in the fixed height of 170 the
// first starts at y = 20. They alternate sides like bubbles; in a width of 400 the first is 220
// wide at x = 0 and the second 280 wide at x = 120.
QList<QRectF> FantomeBulles::barres(double largeur, double hauteur) {
    static constexpr double parts[] = {0.55, 0.70, 0.45, 0.60};
    QList<QRectF> r;
    double y = hauteur - (4 * 30 + 3 * 10);
    for (int i = 0; i < 4; ++i) {
        const double l = largeur * parts[i];
        r.append(QRectF(i % 2 == 0 ? 0 : largeur - l, y, l, 30));
        y += 40;
    }
    return r;
}

void FantomeBulles::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    for (const QRectF& b : barres(width(), height()))
        p.drawRoundedRect(b, 14, 14);
}

// ---- Le pied ----

PiedDeTranscription::PiedDeTranscription(ModeleEnregistreur& modele, Entrees entrees, QWidget* parent)
    : QWidget(parent), modele_(&modele), entrees_(std::move(entrees)) {
    // Sa hauteur suit sa largeur : une rangée, ou deux quand les menus passent dessous
    // (une hauteur fixe la bornerait à celle d'une rangée).
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setMaximumHeight(kHauteur + kHauteurDesMenus);
    BandeauToast::garderDegage(this);
    construire();
    // A change of the model rebuilds the whole foot, since almost any value can change which
    // buttons exist.
    connect(&modele, &ModeleEnregistreur::change, this, &PiedDeTranscription::construire);
    // A tick of the duration just rewrites the label and lays the row out again, as the text may
    // have become wider. temps_ is null when the foot shows no time, during a deposit for
    // instance.
    connect(&modele.jauge(), &Jauge::dureeChange, this, [this] {
        if (!temps_)
            return;
        temps_->setText(texteDuTemps());
        disposer();
    });
}

QString PiedDeTranscription::texteDuTemps() const {
    // Au repos, le temps déjà enregistré seul.
    return NoteBarre::minuteur(entrees_.dureeServeur + (entrees_.enDirect && modele_ ? modele_->jauge().duree() : 0));
}

// The foot is rebuilt rather than relabelled because at rest the time label exists just when the
// duration is above zero. An equal value returns early and spares the rebuild.
void PiedDeTranscription::definirDureeServeur(double secondes) {
    if (secondes == entrees_.dureeServeur)
        return;
    entrees_.dureeServeur = secondes;
    construire();
}

// Looks through nested children too, by accessible name and not by caption: the stop button reads
// "Arrêter" but answers to "Arrêter l'enregistrement". Returns null when no button has that name.
QAbstractButton* PiedDeTranscription::bouton(const QString& nom) const {
    for (auto* b : findChildren<QAbstractButton*>())
        if (b->accessibleName() == nom)
            return b;
    return nullptr;
}

void PiedDeTranscription::construire() {
    // The members reset below point to views that die here or to their children. They must be
    // cleared in the same go, since disposer, the size methods and the duration handler take a
    // non-null pointer as a live view.
    qDeleteAll(vues_);
    vues_.clear();
    vumetre_ = nullptr;
    temps_ = nullptr;
    repli_ = nullptr;
    menus_ = nullptr;
    menuSource_ = menuLangue_ = nullptr;
    if (!modele_)
        return;
    const ValeursEnregistreur& v = modele_->valeurs();
    // A child created once its parent is on screen stays hidden until show is called, which is the
    // case at each rebuild. The second parameter is ignored.
    const auto ajouter = [&](QWidget* w, int = 0) {
        vues_.append(w);
        w->show();
    };
    // An entry the host left empty makes the button do nothing; calling an empty std::function
    // would throw.
    const auto relier = [this](QAbstractButton* b, std::function<void()> action) {
        connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
    };
    // Le bouton de repli : sa face entière se clique.
    auto* repli = new SectionDeDock(this);
    repli->rangee()->setContentsMargins(0, 0, 0, 0);
    repli->setToolTip(u"Replier la transcription"_qs);
    repli->setAccessibleName(u"Replier la transcription"_qs);
    repli->setFixedHeight(34);
    relier(repli, entrees_.replier);
    // Creates the time label and keeps it in temps_, so that the duration handler can rewrite it
    // in place. The label has no parent yet: it is handed at once to repli.
    const auto tempsDe = [this](Role role) {
        temps_ =
            new Texte(texteDuTemps(), Typographie::chiffresTabulaires(Typographie::texte(14, QFont::DemiBold)), role);
        temps_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return temps_;
    };
    if (entrees_.enDirect) {
        // During a deposit a plain text replaces the meter and the time. vumetre_ and temps_ then
        // stay null, and soupleDuVumetre gives 0.
        if (v.depotEnCours) {
            repli->ajouter(
                new Texte(u"Enregistrement…"_qs, Typographie::texte(14, QFont::DemiBold), &Palette::encreTertiaire));
        } else {
            vumetre_ =
                new VumetreEnDirect(modele_->jauge(), !v.enPause, v.source != Captation::SourceCaptation::microSeul);
            // De 48 à 98 points : il cède sa place avant les menus.
            vumetre_->setMinimumWidth(vumetre_->minimumSizeHint().width());
            vumetre_->setMaximumWidth(vumetre_->sizeHint().width());
            repli->ajouter(vumetre_);
            repli->ajouter(tempsDe(v.enPause ? &Palette::encreTertiaire : &Palette::encre));
        }
        ajouter(repli);
        // A failed deposit puts the retry button where the pause button would be. The click checks
        // the failure once more, because the model may have moved on since the button was built.
        if (v.depotEnEchec) {
            auto* reessai = new BoutonDuPied(u"Réessayer le dépôt"_qs, 12, BoutonDuPied::Tete::aucune, true, this);
            reessai->setEnabled(!v.depotEnCours);
            QPointer<ModeleEnregistreur> m = modele_;
            relier(reessai, [m] {
                if (m && m->valeurs().depotEnEchec)
                    ModeleEnregistreur::faire(m->gestes.reessayerDepot);
            });
            ajouter(reessai);
        } else {
            auto* pause = new BoutonPause(v.enPause, this);
            pause->setEnabled(!v.depotEnCours && !v.depotEnEchec);
            QPointer<ModeleEnregistreur> m = modele_;
            // Copied out of v, which is a reference into the model: the click must match the face
            // the button was built with, whatever the model says by then.
            const bool enPause = v.enPause;
            relier(pause, [m, enPause] {
                if (m)
                    ModeleEnregistreur::faire(enPause ? m->gestes.reprendre : m->gestes.pause);
            });
            ajouter(pause);
        }
        // While the deposit runs, the stop button stays in place, disabled and with a spinner, and
        // a second stop cannot be asked for.
        auto* arret = new BoutonDuPied(
            u"Arrêter"_qs, 13, v.depotEnCours ? BoutonDuPied::Tete::rouet : BoutonDuPied::Tete::carre, false, this);
        arret->setAccessibleName(u"Arrêter l'enregistrement"_qs);
        arret->setToolTip(u"Arrêter et déposer (Ctrl+.)"_qs);
        arret->setEnabled(!v.depotEnCours);
        relier(arret, entrees_.arreter);
        ajouter(arret, 2);
    } else {
        repli->rangee()->setSpacing(10);
        repli->ajouter(new OndesDeDock(NoteBarre::OndesDuDock::inactives));
        // A note without recorded time shows the idle waves alone instead of a timer at zero.
        if (entrees_.dureeServeur > 0)
            repli->ajouter(tempsDe(&Palette::encreTertiaire));
        ajouter(repli);
        auto* reprise = new BoutonDuPied(u"Reprendre"_qs, 13, BoutonDuPied::Tete::point, false, this);
        reprise->setEnabled(entrees_.actifReprendre);
        reprise->setToolTip(entrees_.aideReprendre);
        relier(reprise, entrees_.reprendre);
        ajouter(reprise, 2);
    }
    repli_ = repli;
    // Les menus, à droite : leurs libellés s'abrègent quand la place manque.
    menus_ = new QWidget(this);
    menuSource_ = BarreBasseNote::menuSource(*modele_, entrees_.lecture, menus_);
    menuSource_->assouplir(kSourceMin);
    // Without a list of languages there is no language menu; menuLangue_ stays null, and each
    // width computed below leaves out its share and its gap.
    if (!v.langues.isEmpty()) {
        menuLangue_ = BarreBasseNote::menuLangue(*modele_, true, menus_);
        menuLangue_->assouplir(kLangueMin);
    }
    // Both menus live in one container, so that one call locks them together and disposer can move
    // them as a block.
    menus_->setEnabled(!v.depotEnCours && !v.depotEnEchec);
    vues_.append(menus_);
    menus_->show();
    // The new views have no position until this call. The updateGeometry after it tells the parent
    // layout that the foot may now need one row more or fewer.
    disposer();
    updateGeometry();
}

namespace {

// The hint is held within the view's own limits, so fixed buttons keep their size and the meter
// stays between the bounds set in construire.
int largeurVoulue(const QWidget* w) {
    return std::clamp(w->sizeHint().width(), w->minimumWidth(), w->maximumWidth());
}

// Centre la vue sur une rangée de `haut` points de sa mère, à `x`, sur `l` points.
void placerDansLePied(QWidget* w, int x, int l, int haut) {
    // A view of 34 in a row of 50 lands at y = 8; one taller than the row is cut to the row's
    // height and starts at 0.
    const int h = std::clamp(w->sizeHint().height(), w->minimumHeight(), w->maximumHeight());
    w->setGeometry(x, (haut - std::min(h, haut)) / 2, l, std::min(h, haut));
}

// Ce que chacun cède de ce qui manque, dans l'ordre, au plus sa souplesse.
QList<int> retraits(int manque, const QList<int>& souplesses) {
    // Lacking 10 with slacks of 4 and 20, the result is 4 and 6. A negative lack, when there is
    // room to spare, or a negative slack gives 0, so nothing is ever widened here.
    QList<int> r;
    for (int souplesse : souplesses) {
        const int pris = std::clamp(manque, 0, std::max(0, souplesse));
        r.append(pris);
        manque -= pris;
    }
    return r;
}

}  // namespace

QList<QWidget*> PiedDeTranscription::commandes() const {
    // The container of the menus sits in vues_ so that a rebuild destroys it with the rest, but it
    // is placed apart and must not count among the commands.
    QList<QWidget*> gauche = vues_;
    gauche.removeAll(menus_);
    return gauche;
}

int PiedDeTranscription::largeurDesCommandes() const {
    // A gap is counted after each command, the last one included: that one separates the commands
    // from the menus, and minimumSizeHint takes it off.
    int l = 0;
    for (QWidget* w : commandes())
        l += largeurVoulue(w) + kEspace;
    return l;
}

int PiedDeTranscription::largeurDesMenus() const {
    int l = menuSource_ ? largeurVoulue(menuSource_) : 0;
    if (menuLangue_)
        l += kEspaceMenus + largeurVoulue(menuLangue_);
    return l;
}

// What the meter can lose between its widest and its narrowest, and 0 when there is no meter.
int PiedDeTranscription::soupleDuVumetre() const {
    return vumetre_ ? vumetre_->maximumWidth() - vumetre_->minimumWidth() : 0;
}

bool PiedDeTranscription::surDeuxRangees(int largeur) const {
    if (!menus_)
        return false;
    // The menus go below when the row does not fit even with the meter at its narrowest. With 20
    // of margins, 260 of commands, 150 of menus and 50 of slack the limit is 380: a width of 400
    // keeps one row, a width of 370 takes two.
    return largeur < 2 * kMarge + largeurDesCommandes() + largeurDesMenus() - soupleDuVumetre();
}

int PiedDeTranscription::heightForWidth(int largeur) const {
    return surDeuxRangees(largeur) ? kHauteur + kHauteurDesMenus : kHauteur;
}

void PiedDeTranscription::disposer() {
    if (!menus_)
        return;
    // Les commandes de gauche, dans leur ordre ; les menus en dernier.
    const QList<QWidget*> gauche = commandes();
    QList<int> largeurs;
    for (QWidget* w : gauche)
        largeurs.append(largeurVoulue(w));
    int source = largeurVoulue(menuSource_);
    int langue = menuLangue_ ? largeurVoulue(menuLangue_) : 0;
    const bool deux = surDeuxRangees(width());
    // Ce qui manque se prend d'abord au vumètre ; sur deux rangées, ce qui
    // manque encore aux menus seuls se prend à la langue, puis à la source.
    const int voulue = 2 * kMarge + largeurDesCommandes() + (deux ? 0 : largeurDesMenus());
    // With the same figures, a width of 400 lacks 30 of the 430 wanted, and the meter gives them.
    // At 370 the commands have their row to themselves, want 280, and nothing is taken.
    const int cede = retraits(voulue - width(), {soupleDuVumetre()})[0];
    // The meter sits inside the fold button, so what it gives up comes off the width of that
    // button.
    if (vumetre_)
        largeurs[gauche.indexOf(repli_)] -= cede;
    const int place = deux ? width() - 2 * kMarge : width() - voulue + cede + largeurDesMenus();
    // On one row surDeuxRangees has already made sure that the meter covers the lack, so the menus
    // keep their full width there; this cut takes effect on two rows.
    const auto pris = retraits(largeurDesMenus() - place, {langue - kLangueMin, source - kSourceMin});
    langue -= pris[0];
    source -= pris[1];
    int x = kMarge;
    for (qsizetype i = 0; i < gauche.size(); ++i) {
        placerDansLePied(gauche[i], x, largeurs[i], kHauteur);
        x += largeurs[i] + kEspace;
    }
    const int lesMenus = source + (menuLangue_ ? kEspaceMenus + langue : 0);
    // The second row starts 8 points up into the first. In both cases the menus are pushed right,
    // but not past the left margin, nor on one row over the last command.
    if (deux)
        menus_->setGeometry(std::max(kMarge, width() - kMarge - lesMenus), kHauteur - 8, lesMenus, kHauteurDesMenus);
    else
        menus_->setGeometry(std::max(x, width() - kMarge - lesMenus), 0, lesMenus, kHauteur);
    // These positions are relative to the container, hence the start at 0 while the margins were
    // applied to the container itself.
    placerDansLePied(menuSource_, 0, source, menus_->height());
    if (menuLangue_)
        placerDansLePied(menuLangue_, source + kEspaceMenus, langue, menus_->height());
}

// Gives the width of a single row with nothing shortened, and the height of one row; the second
// row is added by heightForWidth.
QSize PiedDeTranscription::sizeHint() const {
    return {2 * kMarge + largeurDesCommandes() + largeurDesMenus(), kHauteur};
}

QSize PiedDeTranscription::minimumSizeHint() const {
    // Au plus serré : le vumètre à son plus petit, les menus sous les commandes, à leurs plus petits.
    int menus = 0;
    if (menuSource_)
        menus += std::min(kSourceMin, largeurVoulue(menuSource_));
    if (menuLangue_)
        menus += kEspaceMenus + std::min(kLangueMin, largeurVoulue(menuLangue_));
    // The gap after the last command goes, since no menu follows it on its row, and the meter
    // counts at its narrowest. The wider of the two rows then sets the minimum.
    const int gauche = largeurDesCommandes() - (commandes().isEmpty() ? 0 : kEspace) - soupleDuVumetre();
    return {2 * kMarge + std::max(gauche, menus), kHauteur};
}

void PiedDeTranscription::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    disposer();
    // Une rangée de plus ou de moins : la disposition du panneau relit la hauteur.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void PiedDeTranscription::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRectF(0, 0, width(), 1), Theme::couleur(&Palette::separateur, this));
}

// ---- Le panneau ----

PanneauTranscriptionDeBarre::PanneauTranscriptionDeBarre(ModeleEnregistreur& modele, Entrees entrees, QWidget* parent)
    : QWidget(parent), modele_(&modele), entrees_(std::move(entrees)) {
    auto* pile = new QVBoxLayout(this);
    // With kMarge at 14 the margins are 15 on the sides, 8 above and 22 below: the shadow's room
    // as paintEvent leaves it around the card, plus 1 point so that the content does not cover the
    // border.
    pile->setContentsMargins(CarteDePanneau::kMarge + 1, CarteDePanneau::kMarge / 2 + 1, CarteDePanneau::kMarge + 1,
                             CarteDePanneau::kMarge * 3 / 2 + 1);
    pile->setSpacing(0);

    auto* entete = new QWidget(this);
    auto* rangee = new QHBoxLayout(entete);
    rangee->setContentsMargins(10, 8, 10, 8);
    rangee->setSpacing(6);
    loupe_ = new BoutonIconeDePanneau(Picto::loupe, u"Rechercher dans la transcription"_qs, false, 16, entete);
    titre_ = new Texte(u"Transcription"_qs, Typographie::texte(13, QFont::DemiBold), &Palette::encre, entete);
    titre_->setAccessibleDescription(u"En-tête"_qs);
    suiteDuTitre_ = new Texte({}, Typographie::texte(13, QFont::Normal), &Palette::encreTertiaire, entete);
    copie_ = new BoutonIconeDePanneau(Picto::copier, u"Copier la transcription"_qs, false, 16, entete);
    repli_ = new BoutonIconeDePanneau(Picto::replier, u"Replier la transcription"_qs, false, 16, entete);
    rangee->addWidget(loupe_);
    rangee->addWidget(titre_);
    // Cancels the row's spacing of 6, so that the title and what follows it read as one text.
    rangee->addSpacing(-6);
    rangee->addWidget(suiteDuTitre_);
    rangee->addStretch(1);
    rangee->addWidget(copie_);
    rangee->addWidget(repli_);
    pile->addWidget(entete);
    auto* filet = new QWidget(this);
    filet->setFixedHeight(1);
    filet->setAutoFillBackground(false);
    Theme::suivrePalette(filet, [](QPalette& p, const QWidget* v) {
        p.setColor(QPalette::Window, Theme::couleur(&Palette::separateur, v));
    });
    filet->setAutoFillBackground(true);
    pile->addWidget(filet);

    capsule_ = new QWidget(this);
    auto* rc = new QHBoxLayout(capsule_);
    rc->setContentsMargins(12, 6, 12, 6);
    champ_ = new QLineEdit(capsule_);
    champ_->setPlaceholderText(u"Rechercher dans la transcription"_qs);
    champ_->setAccessibleName(u"Rechercher dans la transcription"_qs);
    champ_->setFont(Typographie::texte(13, QFont::Normal));
    champ_->setFrame(false);
    Theme::suivrePalette(champ_, [](QPalette& p, const QWidget* v) {
        p.setColor(QPalette::Base, Theme::couleur(&Palette::champ, v));
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, v));
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, v));
    });
    // The filter catches Escape before the field handles it.
    champ_->installEventFilter(this);
    rc->addWidget(champ_);
    // Whether this capsule is hidden is the whole state of the search: recherche and
    // basculerRecherche read it, and there is no separate flag.
    capsule_->hide();
    pile->addWidget(capsule_);

    defilement_ = new QScrollArea(this);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setFrameShape(QFrame::NoFrame);
    // Le fond reste celui de la carte : ni la zone ni le fil ne se remplissent (une feuille
    // de style sur la zone donnerait à sa barre les flèches carrées du style de base).
    defilement_->viewport()->setAutoFillBackground(false);
    Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
    // Le fil est au moins aussi haut que la vue, son contenu posé en bas.
    liste_ = new QWidget(defilement_);
    pileListe_ = new QVBoxLayout(liste_);
    pileListe_->setContentsMargins(16, 14, 16, 14);
    pileListe_->setSpacing(8);
    // Le fil grandit avant de se remettre en page : un direct qui s'allonge ne serre pas,
    // le temps d'un tour, les tours servis au-dessus.
    pileListe_->setSizeConstraint(QLayout::SetMinimumSize);
    // Each half of the thread has its own zone and layout and starts hidden. A hidden zone takes
    // neither room nor spacing, so an empty half leaves no gap.
    const auto zone = [this](QVBoxLayout*& pile) {
        auto* z = new QWidget(liste_);
        pile = new QVBoxLayout(z);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(8);
        z->hide();
        return z;
    };
    // Un fil court se tient en bas.
    pileListe_->addStretch(1);
    zoneServie_ = zone(pileServie_);
    zoneDirect_ = zone(pileDirect_);
    toursServis_ = new ListeDesToursServis(zoneServie_);
    toursServis_->hide();
    pileServie_->addWidget(toursServis_);
    toursServis_->surEntree = [this](const ListeDesToursServis::Ligne& l) {
        if (entrees_.renommer)
            entrees_.renommer(l.bulle.locuteur);
    };
    pileListe_->addWidget(zoneServie_);
    pileListe_->addWidget(zoneDirect_);
    auto* fin = new QWidget(liste_);
    fin->setObjectName(u"fin"_qs);
    fin->setFixedHeight(1);
    pileListe_->addWidget(fin);
    defilement_->setWidget(liste_);
    liste_->setAutoFillBackground(false);  // setWidget l'avait rallumé
    pile->addWidget(defilement_, 1);
    // A move of the content is a scroll, a resize of it is text coming or going, and a resize of
    // the viewport is the panel changing size. eventFilter sends all three to surDefilement.
    liste_->installEventFilter(this);
    defilement_->viewport()->installEventFilter(this);
    descente_ = new Animateur(0, this);
    connect(descente_, &Animateur::change, this,
            [this](double v) { defilement_->verticalScrollBar()->setValue(static_cast<int>(std::lround(v))); });
    revenir_ = new BoutonRevenirAuDirect(this);
    revenir_->hide();
    // Following is switched on before the descent, so that bubbles arriving in the meantime keep
    // the end as the goal.
    connect(revenir_, &QAbstractButton::clicked, this, [this] {
        suivi_.suivre = true;
        revenir_->hide();
        allerALaFin(!Theme::mouvementReduit());
    });

    if (entrees_.avecPied) {
        // The foot gets its own copies of these entries. A later change in entrees_ does not reach
        // it unless it is passed on, as definirDureeServeur does.
        pied_ = new PiedDeTranscription(
            modele,
            {entrees_.dureeServeur, entrees_.enDirect, entrees_.actifReprendre, entrees_.aideReprendre,
             entrees_.replier, entrees_.arreter, entrees_.reprendre, entrees_.lecture},
            this);
        pile->addWidget(pied_);
    }

    connect(loupe_, &QAbstractButton::clicked, this, &PanneauTranscriptionDeBarre::basculerRecherche);
    connect(copie_, &QAbstractButton::clicked, this, [this] { copier(); });
    connect(repli_, &QAbstractButton::clicked, this, [this] {
        if (entrees_.replier)
            entrees_.replier();
    });
    connect(champ_, &QLineEdit::textChanged, this, &PanneauTranscriptionDeBarre::montrerBulles);
    connect(&modele, &ModeleEnregistreur::change, this, &PanneauTranscriptionDeBarre::recalculer);
    // The live part and the title are laid out first, then the reading of the served pages starts;
    // the panel shows something even when that reading has to wait.
    recalculer();
    chargerLaTranscriptionServie();
}

std::function<QCoro::Task<TranscriptionServie>(qint64, qint64)> pagesServiesDe(API& api, QObject* proprietaire,
                                                                               QString noteId) {
    // Weak pointers, because the returned function can outlive both objects. If either is gone
    // when a page is asked for, the reading ends as a cancellation instead of touching a destroyed
    // object.
    QPointer<API> a(&api);
    QPointer<QObject> p(proprietaire);
    return [a, p, noteId](qint64 depuis, qint64 limite) -> QCoro::Task<TranscriptionServie> {
        if (!a || !p)
            throw Annulation::Annulee();
        co_return co_await a->transcriptionDeNote(p, noteId, depuis, limite);
    };
}

namespace {
void toastDEchec(const Issue<>& issue) {
    // A cancelled reading, or one with no text to show, stays silent.
    if (issue.annulee() || !issue.texte())
        return;
    Toasts::Message m;
    m.texte = *issue.texte();
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}
}  // namespace

void PanneauTranscriptionDeBarre::poserLesPages(QList<TranscriptionServie> pages) {
    // servis_ lists the turns of all pages in page order, and the line indexes built by
    // montrerServis point into it. The served part is laid out before recalculer, because the live
    // part looks at aDesLignesServies_ to choose its empty state.
    pages_ = std::move(pages);
    servis_.clear();
    for (const TranscriptionServie& page : pages_)
        servis_ += page.tours;
    montrerServis();
    recalculer();
}

std::optional<QString> PanneauTranscriptionDeBarre::erreurMontree() const {
    // The message gives way to any content: once a page or a live bubble is there, the error is
    // kept but no longer shown.
    if (erreur_ && pages_.isEmpty() && bulles_.isEmpty())
        return erreur_;
    return std::nullopt;
}

void PanneauTranscriptionDeBarre::poserLaPremiere(const TranscriptionServie& page) {
    erreur_.reset();
    // The count is stored before the pages are laid out, since recalculer writes it into the title
    // on the way.
    entrees_.intervenantsServis = page.intervenants;
    if (entrees_.surIntervenants)
        entrees_.surIntervenants(page.intervenants);
    poserLesPages({page});
    ++lecture_;
    // A first page opens at its end and resumes following, whatever the scroll position was
    // before.
    suivi_.suivre = true;
    allerALaFin(false);
}

QCoro::Task<> PanneauTranscriptionDeBarre::chargerLaTranscriptionServie() {
    // Une lecture plus récente (autre clé) remplace celle-ci.
    const qint64 numero = ++numeroDeLecture_;
    // Une lecture de pages de la clé d'avant ne retient plus l'attente.
    paginationEnVol_ = 0;
    const QString cle = entrees_.cle;
    if (!entrees_.aUneTranscription) {
        erreur_.reset();
        enAttente_ = false;
        // Sans lecteur, le compte des intervenants reste celui de l'hôte.
        if (entrees_.lireServie) {
            entrees_.intervenantsServis = 0;
            if (entrees_.surIntervenants)
                entrees_.surIntervenants(0);
        }
        poserLesPages({});
        co_return;
    }
    // An empty key cannot tell one note from another, so the kept pages are neither read nor
    // written under it.
    const auto gardee = cle.isEmpty() ? std::nullopt : PremieresPagesDeTranscription::lire(cle);
    if (gardee) {
        enAttente_ = false;
        poserLaPremiere(*gardee);
        co_return;
    }
    // The callers drop the returned task, so nothing stops this coroutine when the panel is
    // destroyed. The weak pointer must be tested after the wait, before any member is touched.
    QPointer<PanneauTranscriptionDeBarre> moi(this);
    // The reader is copied to a local because a coroutine lambda reads its captures from the
    // closure, not from its own frame: the closure has to live until the reading ends, even if the
    // panel is gone or its entries have changed.
    auto lire = entrees_.lireServie;
    if (!lire) {
        enAttente_ = false;
        recalculer();
        co_return;
    }
    charge_ = true;
    premiereEnVol_ = numero;
    recalculer();
    const auto lu = co_await essayer(lire(-kTourParPage, kTourParPage));
    if (!moi)
        co_return;
    // A newer first reading has put its own number here. The older one must then leave charge_
    // alone, or the page buttons would wake up before the newer answer.
    if (premiereEnVol_ == numero) {
        premiereEnVol_ = 0;
        charge_ = paginationEnVol_ != 0;
    }
    enAttente_ = false;
    // A later call has taken over, so this answer belongs to a former key: it is neither shown nor
    // kept.
    if (numero != numeroDeLecture_) {
        recalculer();
        co_return;
    }
    if (lu) {
        if (!cle.isEmpty())
            PremieresPagesDeTranscription::poser(cle, *lu);
        poserLaPremiere(*lu);
    } else if (lu.statut() == 404) {
        // A 404 is taken as a note without a transcription, not as a failure: the panel empties,
        // the served count returns to zero and no error is shown.
        erreur_.reset();
        entrees_.intervenantsServis = 0;
        if (entrees_.surIntervenants)
            entrees_.surIntervenants(0);
        poserLesPages({});
    } else {
        // A cancelled reading leaves no message, and neither does a failure while pages are
        // already on screen.
        if (!lu.annulee() && pages_.isEmpty())
            erreur_ = u"La transcription n'a pas pu être chargée."_qs;
        recalculer();
    }
}

void PanneauTranscriptionDeBarre::changerDeLecture(bool aUneTranscription, QString cle) {
    // Calling again with the same values costs nothing and does not restart a reading. Any real
    // change starts a new one, whose number makes the answers still under way stale.
    if (aUneTranscription == entrees_.aUneTranscription && cle == entrees_.cle)
        return;
    entrees_.aUneTranscription = aUneTranscription;
    entrees_.cle = std::move(cle);
    chargerLaTranscriptionServie();
}

// The work is queued with the panel as its context, so it runs after the current layout changes
// and is dropped if the panel is destroyed first.
void PanneauTranscriptionDeBarre::allerALaFin(bool anime) {
    // Après la mise en page du fil, que la fin soit la bonne.
    QMetaObject::invokeMethod(
        this,
        [this, anime] {
            if (auto* l = pileListe_)
                l->activate();
            QScrollBar* barre = defilement_->verticalScrollBar();
            if (!anime) {
                // The animator is set on the end as well as the bar, so that a descent begun
                // earlier does not go on towards an older goal.
                descente_->viser(barre->maximum(), 0);
                barre->setValue(barre->maximum());
                return;
            }
            // The descent starts from where the bar stands now, since the user may have moved it
            // after the previous descent.
            descente_->viser(barre->value(), 0);
            descente_->viser(barre->maximum(), kDescenteMs, Animateur::Courbe::sortie);
        },
        Qt::QueuedConnection);
}

void PanneauTranscriptionDeBarre::surDefilement() {
    const bool direct = !bulles_.isEmpty();
    if (suivi_.surDefilement(QRectF(liste_->geometry()), defilement_->viewport()->height(), direct))
        allerALaFin(!Theme::mouvementReduit());
    // The button appears when the user has left the end and live text exists; without live text
    // there is nothing to come back to.
    revenir_->setVisible(!suivi_.suivre && direct);
    if (revenir_->isVisible()) {
        placerRevenir();
        revenir_->raise();
    }
}

void PanneauTranscriptionDeBarre::placerRevenir() {
    // Centred on the scroll area and 12 points above its bottom edge. It is a child of the panel
    // and not of the thread, so it stays put while the text scrolls and has to be placed again at
    // each resize.
    const QRect vue = defilement_->geometry();
    revenir_->move(vue.center().x() - revenir_->width() / 2, vue.bottom() - 12 - revenir_->height());
}

void PanneauTranscriptionDeBarre::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placerRevenir();
}

// Ends one page reading. If a change of key has reset paginationEnVol_ to 0 while reading 5 was
// under way, 5 matches nothing, and charge_ then depends on whether a first page is still awaited.
void PanneauTranscriptionDeBarre::finirLaPagination(qint64 course) {
    if (paginationEnVol_ == course)
        paginationEnVol_ = 0;
    // Une première page en route, ou une autre lecture de pages partie depuis, garde l'attente.
    charge_ = premiereEnVol_ != 0 || paginationEnVol_ != 0;
}

QCoro::Task<> PanneauTranscriptionDeBarre::precedents() {
    // Nothing to do without a page, when the first page already starts at turn 0, while another
    // reading is under way, or without a reader.
    if (pages_.isEmpty() || pages_.first().depuis < 1 || charge_ || !entrees_.lireServie)
        co_return;
    QPointer<PanneauTranscriptionDeBarre> moi(this);
    auto lire = entrees_.lireServie;
    // Les pages lues sous une clé ne vont pas à côté de la première page d'une autre.
    const qint64 numero = numeroDeLecture_;
    const QString cle = entrees_.cle;
    const qint64 course = ++paginations_;
    const qint64 fin = pages_.first().depuis;
    // The range wanted ends where the first page begins. With pages of 100 turns and a first page
    // starting at 250, it runs from 150 to 250; starting at 40, it runs from 0 to 40.
    qint64 curseur = std::max<qint64>(0, fin - kTourParPage);
    charge_ = true;
    paginationEnVol_ = course;
    recalculer();
    QList<TranscriptionServie> lues;
    while (true) {
        // The size asked for shrinks with the cursor, so the reading does not ask for turns the
        // first page already holds. One answer may cover less than the range; its suite says where
        // to resume.
        auto lu = co_await essayer(lire(curseur, fin - curseur));
        if (!moi)
            co_return;
        if (numero != numeroDeLecture_ || cle != entrees_.cle) {
            // La clé a changé en route : rien de cette lecture n'est posé.
            finirLaPagination(course);
            recalculer();
            co_return;
        }
        if (!lu) {
            // Une lecture coupée laisserait un trou avant le premier tour : rien n'est gardé.
            finirLaPagination(course);
            toastDEchec(lu);
            recalculer();
            co_return;
        }
        // Read before the page is moved into the list, as the moved page can no longer be relied
        // on.
        const std::optional<qint64> apres = lu->suite;
        lues.append(std::move(*lu));
        if (!apres || *apres <= curseur)
            break;
        curseur = *apres;
        if (curseur >= fin || lues.size() >= kPagesPrecedentes)
            break;
    }
    // The wait ends before the pages are laid out, because montrerServis creates the page buttons
    // enabled or not according to charge_.
    finirLaPagination(course);
    poserLesPages(lues + pages_);
}

QCoro::Task<> PanneauTranscriptionDeBarre::suite() {
    // The last page knows where the next one starts; without that position there is nothing more
    // to load.
    if (pages_.isEmpty() || !pages_.last().suite || charge_ || !entrees_.lireServie)
        co_return;
    QPointer<PanneauTranscriptionDeBarre> moi(this);
    auto lire = entrees_.lireServie;
    const qint64 numero = numeroDeLecture_;
    const QString cle = entrees_.cle;
    const qint64 course = ++paginations_;
    charge_ = true;
    paginationEnVol_ = course;
    recalculer();
    auto lu = co_await essayer(lire(*pages_.last().suite, kTourParPage));
    if (!moi)
        co_return;
    // Done before the checks, so that each way out below leaves the waiting state right.
    finirLaPagination(course);
    if (numero != numeroDeLecture_ || cle != entrees_.cle) {
        recalculer();
        co_return;
    }
    if (!lu) {
        toastDEchec(lu);
        recalculer();
        co_return;
    }
    poserLesPages(pages_ + QList<TranscriptionServie>{std::move(*lu)});
}

std::optional<QString> PanneauTranscriptionDeBarre::entreeRenommer(const TourServi& tour) const {
    // No entry when the host gave no rename action or when the speaker is blank, as there would be
    // no name to start from.
    if (!entrees_.renommer || tour.locuteur.trimmed().isEmpty())
        return std::nullopt;
    return NoteBarre::libelleRenommerIntervenant(tour.locuteur, tour.lu);
}

// The card's rectangle matches the margins set in the constructor, less the single point kept
// there for the border.
void PanneauTranscriptionDeBarre::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Le fil est transparent : chaque ligne repeinte repeint la carte dessous.
    carte_.dessiner(p,
                    QRectF(rect()).adjusted(CarteDePanneau::kMarge, CarteDePanneau::kMarge / 2.0,
                                            -CarteDePanneau::kMarge, -CarteDePanneau::kMarge * 1.5),
                    this);
}

bool PanneauTranscriptionDeBarre::recherche() const {
    // isHidden and not isVisible: the latter is also false while the panel itself is not on
    // screen, even with the search open.
    return !capsule_->isHidden();
}

QString PanneauTranscriptionDeBarre::filtre() const {
    return champ_->text();
}

QString PanneauTranscriptionDeBarre::titre() const {
    return titre_->text() + suiteDuTitre_->text();
}

void PanneauTranscriptionDeBarre::definirDureeServeur(double secondes) {
    // Kept here too, although the foot is what shows it, so that the panel's entries stay up to
    // date when there is no foot.
    entrees_.dureeServeur = secondes;
    if (pied_)
        pied_->definirDureeServeur(secondes);
}

void PanneauTranscriptionDeBarre::definirIntervenantsServis(qint64 n) {
    entrees_.intervenantsServis = n;
    recalculer();
}

// Run at each change of the model, so it rebuilds the live bubbles and the title and does not lay
// out the served turns, which can be many.
void PanneauTranscriptionDeBarre::recalculer() {
    if (!modele_)
        return;
    bulles_ = bullesDeBarre(entrees_.enDirect, modele_->valeurs(),
                            entrees_.passagesNommes ? entrees_.passagesNommes() : QList<NomsEnDirect::Passage>{});
    const QString t = titreDeTranscription(nombreDIntervenants(entrees_.intervenantsServis, bulles_));
    // The word "Transcription" has 13 letters and has its own bold label; what follows it goes
    // into the lighter one. Any other title leaves that label empty.
    suiteDuTitre_->setText(t.startsWith(u"Transcription") ? t.mid(13) : QString());
    montrerDirect();
}

namespace {

void viderLaPile(QVBoxLayout* pile) {
    // takeAt hands over the item but not its widget, so both are deleted; for a plain space the
    // widget is null and deleting it does nothing.
    while (QLayoutItem* item = pile->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Montrées tout de suite : un fil remis en page sans elles se viderait un instant.
void montrerLaZone(QWidget* zone, QVBoxLayout* pile) {
    for (int i = 0; i < pile->count(); ++i)
        if (QWidget* w = pile->itemAt(i)->widget())
            w->show();
    zone->setVisible(pile->count() > 0);
}

// Sans casse ni accents, sur le filtre déjà plié.
bool passeLeFiltre(const QString& plie, const QString& texte, const QString& locuteur) {
    return plie.isEmpty() || Caracteres::replier(texte).contains(plie) || Caracteres::replier(locuteur).contains(plie);
}

}  // namespace

void PanneauTranscriptionDeBarre::montrerBulles() {
    // The served lines come first, because the live part needs to know whether any of them passed
    // the filter before it shows an empty state.
    filtrerServis();
    montrerDirect();
}

void PanneauTranscriptionDeBarre::montrerServis() {
    // Toutes les lignes des pages, posées une fois ; le filtre ne fait que les montrer ou les cacher.
    while (QLayoutItem* item = pileServie_->takeAt(0)) {
        // The list of served turns is one widget kept for the life of the panel and put back
        // further down; the page buttons around it are destroyed here.
        if (item->widget() != toursServis_)
            delete item->widget();
        delete item;
    }
    // Three lists go by index: plies_ follows servis_ turn by turn, while lignesServies_ follows
    // the lines handed to toursServis_, time marks included.
    lignesServies_.clear();
    plies_.clear();
    plies_.reserve(servis_.size());
    for (const TourServi& t : servis_)
        plies_.append({Caracteres::replier(t.texte), Caracteres::replier(t.locuteur)});
    // The buttons were destroyed just above. These pointers are read by filtrerServis and
    // montrerDirect, so they must not outlive them.
    precedents_ = suite_ = nullptr;
    const auto boutonDePage = [this](const QString& titre, auto action) {
        auto* b = new BoutonTexte(titre, Typographie::texte(12, QFont::DemiBold), &Palette::lien, zoneServie_);
        b->setEnabled(!charge_);
        connect(b, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
        pileServie_->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    // Adds what is missing beyond the layout's own spacing. With the 8 points set in the
    // constructor, 6 - 8 = -2 and nothing is added.
    const auto ajouterEspace = [this](int points) {
        if (points > 0)
            pileServie_->addSpacing(points);
    };
    if (!pages_.isEmpty() && pages_.first().depuis >= 1) {
        precedents_ = boutonDePage(u"Charger les passages précédents"_qs, &PanneauTranscriptionDeBarre::precedents);
        ajouterEspace(6 - pileServie_->spacing());
    }
    pileServie_->addWidget(toursServis_);
    const std::vector<LigneDeTranscription> lignes =
        lignesDeTranscription(std::vector<TranscriptionServie>(pages_.begin(), pages_.end()), {});
    // Un repère va avec le tour qui le suit : il part quand le filtre cache ce tour.
    QList<ListeDesToursServis::Ligne> posees;
    posees.reserve(qsizetype(lignes.size()));
    qsizetype tour = 0;
    for (const LigneDeTranscription& ligne : lignes) {
        if (ligne.cas == LigneDeTranscription::Cas::horodatage) {
            posees.append({ligne.libelle, {}, std::nullopt});
            // A time mark takes the index of the turn to come, without advancing it. For a mark,
            // two turns, a mark and a turn, the indexes are 0, 0, 1, 2, 2. The turns must come in
            // the order of servis_, and a turn must follow each mark, or the index would run past
            // plies_.
            lignesServies_.append({tour, false});
            continue;
        }
        const TourServi& t = ligne.tour;
        posees.append({std::nullopt, bulleServie(t), entreeRenommer(t)});
        lignesServies_.append({tour++, true});
    }
    toursServis_->definirLargeurDesBulles(largeurDesBulles());
    toursServis_->poser(std::move(posees));
    if (!pages_.isEmpty() && pages_.last().suite) {
        ajouterEspace(6 - pileServie_->spacing());
        suite_ = boutonDePage(u"Charger la suite"_qs, &PanneauTranscriptionDeBarre::suite);
        ajouterEspace(6 - pileServie_->spacing());
    }
    // Montrées tout de suite : un fil remis en page sans elles se viderait un instant.
    for (QAbstractButton* b : {precedents_, suite_})
        if (b)
            b->show();
    filtrerServis();
}

void PanneauTranscriptionDeBarre::filtrerServis() {
    // Sans casse ni accents, sur le texte et le locuteur déjà pliés.
    const QString f = Caracteres::replier(filtre().trimmed());
    montresServis_.clear();
    aDesLignesServies_ = false;
    QList<bool> gardes;
    gardes.reserve(lignesServies_.size());
    for (const LigneServie& l : lignesServies_) {
        // A mark is judged by the text and speaker of its turn, so the two stay or go together.
        // gardes receives one answer per line, in the order in which the lines were laid out.
        const auto& [texte, locuteur] = plies_[l.tour];
        const bool garde = f.isEmpty() || texte.contains(f) || locuteur.contains(f);
        gardes.append(garde);
        if (garde) {
            aDesLignesServies_ = true;
            if (l.bulle)
                montresServis_ << servis_[l.tour].texte;
        }
    }
    toursServis_->filtrer(gardes);
    toursServis_->setVisible(aDesLignesServies_);
    // The zone stays when a page button exists even if the filter hides each line, so that more
    // passages can still be loaded and searched.
    zoneServie_->setVisible(aDesLignesServies_ || precedents_ || suite_);
}

// Everything in the live zone is destroyed and made again: error, time mark, bubbles and empty
// state. The served zone is left as it is, apart from its buttons.
void PanneauTranscriptionDeBarre::montrerDirect() {
    viderLaPile(pileDirect_);
    // Les boutons des pages suivent l'attente sans que les tours soient reposés.
    for (QAbstractButton* b : {precedents_, suite_})
        if (b)
            b->setEnabled(!charge_);
    const QString brut = filtre().trimmed();
    const QString f = Caracteres::replier(brut);
    const auto debut = modele_ ? debutDuDirect(entrees_.enDirect, modele_->valeurs()) : std::nullopt;
    montresDirect_.clear();
    const auto e = erreurMontree();
    if (e)
        pileDirect_->addWidget(texteCentre(*e, 13, &Palette::encreAttenuee, zoneDirect_));
    // These pointers lead into bulles_, which does not change until the method ends; they avoid
    // copying the texts.
    QList<const BulleDuDirect*> montrees;
    for (const auto& b : bulles_)
        if (passeLeFiltre(f, b.texte, b.locuteur))
            montrees.append(&b);
    for (const BulleDuDirect* b : montrees)
        montresDirect_ << b->texte;
    // The start time heads the bubbles that passed the filter; with none left it would stand
    // alone, so it goes too.
    if (debut && !montrees.isEmpty()) {
        auto* marque = new Texte(*debut, Typographie::chiffresTabulaires(Typographie::texte(11, QFont::Normal)),
                                 &Palette::encreTertiaire, zoneDirect_);
        marque->setAlignment(Qt::AlignHCenter);
        marque->setContentsMargins(0, 6, 0, 6);
        pileDirect_->addWidget(marque);
    }
    const int largeur = largeurDesBulles();
    for (const BulleDuDirect* b : montrees) {
        auto* vue = new VueDeBulle(*b, zoneDirect_);
        // Replaces the default limit of 420 before the view enters the layout, so the first size
        // it gives is already the right one.
        vue->setMaximumWidth(largeur);
        vue->setObjectName(u"d-"_qs + b->id);
        pileDirect_->addWidget(vue, 0, b->cote == CoteDeBulle::droite ? Qt::AlignRight : Qt::AlignLeft);
    }
    // Les états vides, hors de l'échec de la première page.
    vide_ = nullptr;
    // The order matters: a search without result comes first, then the skeleton while the first
    // page is awaited, then an invitation. If a reading is under way without the first wait,
    // nothing is shown.
    if (!aDesLignesServies_ && montrees.isEmpty() && !e) {
        if (!brut.isEmpty())
            vide_ = texteCentre(u"Aucun passage ne contient « "_qs + brut + u" »."_qs, 13, &Palette::encreTertiaire,
                                zoneDirect_);
        else if (enAttente_ && entrees_.aUneTranscription)
            vide_ = new FantomeBulles(zoneDirect_);
        else if (!charge_)
            vide_ = texteCentre(entrees_.enDirect && modele_ && !modele_->valeurs().surLAppareil
                                    ? u"La transcription sera disponible après l'arrêt de l'enregistrement."_qs
                                    : u"La transcription s'affichera ici dès les premières paroles."_qs,
                                13, &Palette::encreTertiaire, zoneDirect_);
        if (vide_)
            pileDirect_->addWidget(vide_);
    }
    montrerLaZone(zoneDirect_, pileDirect_);
}

void PanneauTranscriptionDeBarre::basculerRecherche() {
    // The state after the switch, not the present one: a hidden capsule is about to open.
    const bool ouverte = capsule_->isHidden();
    capsule_->setVisible(ouverte);
    loupe_->definirActif(ouverte);
    loupe_->definirAide(ouverte ? u"Fermer la recherche"_qs : u"Rechercher dans la transcription"_qs);
    if (ouverte)
        champ_->setFocus();
    else
        champ_->clear();
}

int PanneauTranscriptionDeBarre::largeurDesBulles() const {
    // 80 % de ce qui reste de la largeur une fois 32 points ôtés ; rien en deçà de 32.
    const int largeur = defilement_ ? defilement_->viewport()->width() : width();
    // A viewport of 432 gives 0.8 × 400 = 320; one of 31 gives 0 instead of a negative width.
    return largeur < 32 ? 0 : static_cast<int>(0.8 * (largeur - 32));
}

bool PanneauTranscriptionDeBarre::eventFilter(QObject* objet, QEvent* e) {
    // defilement_ is tested because the filter on the search field is installed before the scroll
    // area exists. The bubble widths are updated before surDefilement is called further down.
    if (defilement_ && objet == defilement_->viewport() && e->type() == QEvent::Resize) {
        toursServis_->definirLargeurDesBulles(largeurDesBulles());
        // VueDeBulle has no Q_OBJECT, so findChildren cannot look for it by type. The cast keeps
        // the time mark and the messages out, as they have no width limit to follow.
        for (QWidget* w : zoneDirect_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (dynamic_cast<VueDeBulle*>(w))
                w->setMaximumWidth(largeurDesBulles());
    }
    if (defilement_ && ((objet == liste_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) ||
                        (objet == defilement_->viewport() && e->type() == QEvent::Resize)))
        surDefilement();
    if (objet == champ_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // Escape clears the filter and closes the search in one go. Returning true stops the key
        // here, so nothing above the field reacts to it as well.
        champ_->clear();
        if (!capsule_->isHidden())
            basculerRecherche();
        return true;
    }
    return QWidget::eventFilter(objet, e);
}

QCoro::Task<> PanneauTranscriptionDeBarre::copier() {
    // One copy at a time: the flag refuses a second call even when it does not come from the
    // button, which is disabled as well.
    if (copieEnCours_)
        co_return;
    copieEnCours_ = true;
    copie_->setEnabled(false);
    QPointer<PanneauTranscriptionDeBarre> moi(this);
    std::optional<QString> direct;
    // The live text is taken at the click, before the pages are read, so words spoken during the
    // reading are not part of the copy.
    if (entrees_.enDirect && modele_ && modele_->gestes.transcriptionEnDirect)
        direct = modele_->gestes.transcriptionEnDirect(entrees_.noteId);
    const std::optional<QString> texte = co_await texteACopier(entrees_.lirePage, entrees_.aUneTranscription, direct);
    Toasts::Message message;
    // An empty text counts as a failure, and the clipboard then keeps what it held.
    if (texte && !texte->isEmpty()) {
        Plateforme::PressePapiers::courant().ecrireTexte(*texte);
        message.texte = u"Transcription copiée."_qs;
        message.nature = Toasts::Nature::succes;
    } else {
        message.texte = u"La transcription n'a pas pu être copiée."_qs;
        message.nature = Toasts::Nature::erreur;
    }
    Toasts::partage().poser(std::move(message));
    // The copy and its message go through even if the panel was closed during the reading; just
    // the button and the flag need a panel that still exists.
    if (!moi)
        co_return;
    copieEnCours_ = false;
    copie_->setEnabled(true);
}

}  // namespace BarreBasseNote
