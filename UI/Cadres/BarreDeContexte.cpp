/*
 * Builds the pieces of a window's context bar: parent crumbs, a title edited in place, an optional
 * leading column, round buttons and menu pills. A probe watches a view and its window, and reports
 * the view's rectangle in window coordinates one event-loop turn later. The crumb row feeds the
 * left edge of that rectangle into the column's width, so the column ends 8 points before a given
 * edge. The title rebuilds its single child whenever it moves between display and editing, and
 * hands an accepted name to its rename callback. Content lent to the column goes back to its
 * former parent when the row is destroyed.
 */
#include "BarreDeContexte.h"

#include "Chrome.h"
#include "Core/Apparence/Apparence.h"
#include "Core/Notifications.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <cmath>

namespace {

QFont faceDuTitre() {
    return Typographie::texte(15, QFont::DemiBold);
}

constexpr double retraitH = 6;
constexpr double retraitV = 3;

}  // namespace

// ---- Annonces et aide ----

void NotesAnnoncees::posterIcone(const std::optional<QString>& icone, const QString& noteId) {
    // The note id is put in every notification, while the icon key is present only when there is
    // an icon. A receiver can therefore tell a removed icon by the missing key.
    QVariantMap infos{{QStringLiteral("objet"), noteId}};
    if (icone)
        infos.insert(QStringLiteral("icone"), *icone);
    CentreNotifications::defaut().poster(NotesAnnoncees::icone, infos);
}

// A missing or empty text leaves the tooltip already on the view as it is; this call never clears
// one.
void Aide::poser(QWidget* vue, const std::optional<QString>& texte) {
    if (texte && !texte->isEmpty())
        vue->setToolTip(*texte);
}

// ---- SondeDeFenetre ----

SondeDeFenetre::SondeDeFenetre(QWidget* vue, std::function<void(const QRectF&)> mesure)
    : QObject(vue), vue_(vue), mesure_(std::move(mesure)) {
    // The view's own filter is installed before the window's, and stays for the life of the probe.
    // The first report does nothing if the view is still hidden, which is usual during
    // construction; the Show event or the delayed second reading then catches up.
    vue->installEventFilter(this);
    suivreLaFenetre();
    rapporter();
    relecture_ = Plateforme::Horloge::courante().programmer(relectureMs, this, [this] { rapporter(); });
}

void SondeDeFenetre::definirMesure(std::function<void(const QRectF&)> mesure) {
    mesure_ = std::move(mesure);
    rapporter();
    relecture_ = Plateforme::Horloge::courante().programmer(relectureMs, this, [this] { rapporter(); });
}

// Measures the view inside its window and keeps the result in dernier_ before delivering it.
// Repeated layout events that leave the rectangle unchanged therefore queue nothing, and moving
// the whole window costs nothing either, since the view's place inside it is the same.
void SondeDeFenetre::rapporter() {
    if (!vue_->isVisible())
        return;
    const QWidget* fenetre = vue_->window();
    const QRectF r(QRectF(vue_->mapTo(fenetre, QPoint(0, 0)), QSizeF(vue_->size())));
    if (dernier_ && *dernier_ == r)
        return;
    dernier_ = r;
    // Jamais depuis la mise en page qui l'a produit : au tour suivant.
    QPointer<SondeDeFenetre> moi(this);
    // The callback is read when the timer fires, not when it is queued, so one replaced in between
    // by definirMesure receives the pending rectangle. Using the probe as timer context drops the
    // delivery if the probe is destroyed first.
    QTimer::singleShot(0, this, [moi, r] {
        if (moi && moi->mesure_)
            moi->mesure_(r);
    });
}

// Moves the event filter from the old top-level window to the new one after the view is
// reparented. Without this, resizes of the new window would go unseen and the old window would
// keep calling the probe.
void SondeDeFenetre::suivreLaFenetre() {
    QWidget* fenetre = vue_->window();
    if (fenetre == fenetre_)
        return;
    // La vue garde son filtre : elle a pu être sa propre fenêtre.
    if (fenetre_ && fenetre_ != vue_)
        fenetre_->removeEventFilter(this);
    fenetre_ = fenetre;
    if (fenetre_ && fenetre_ != vue_)
        fenetre_->installEventFilter(this);
}

// Only observes: it returns false in every case, so the view and the window still handle their
// events normally. A parent change has to update the watched window before reporting, because the
// rectangle is relative to that window.
bool SondeDeFenetre::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::ParentChange:
            if (o == vue_)
                suivreLaFenetre();
            rapporter();
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            rapporter();
            break;
        default:
            break;
    }
    return false;
}

// ---- TitreDeBarre ----

namespace {

// Le bouton du titre : le texte dans ses retraits, le fond `champ` au survol.
class BoutonDuTitre final : public QAbstractButton {
public:
    BoutonDuTitre(TitreDeBarre* titre, QWidget* parent) : QAbstractButton(parent), titre_(titre) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(faceDuTitre());
        // QSizeF::toSize rounds to the nearest integer, so the extra point keeps a full title from
        // being elided. For a 100.4-wide text: 100.4 + 12 + 1 = 113.4, rounded to 113, which
        // leaves 101 inside the two 6-point insets.
        return QSizeF(m.horizontalAdvance(text()) + 2 * retraitH + 1, m.height() + 2 * retraitV).toSize();
    }
    QSize minimumSizeHint() const override { return {int(2 * retraitH + 24), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The hover state lives in the title, whose eventFilter sets it from this button's enter
        // and leave events and then asks for the repaint.
        if (titre_->survole()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::couleur(&Palette::champ, this));
            p.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        p.setFont(faceDuTitre());
        p.setPen(Theme::couleur(&Palette::encre, this));
        const QRectF zone = QRectF(rect()).adjusted(retraitH, retraitV, -retraitH, -retraitV);
        p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(faceDuTitre()).elidedText(text(), Qt::ElideRight, zone.width()));
    }

private:
    TitreDeBarre* titre_;
};

// Le titre en lecture seule, coupé au bout.
class TexteDuTitre final : public QWidget {
public:
    explicit TexteDuTitre(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }
    void definir(const QString& t) {
        texte_ = t;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(faceDuTitre());
        return QSizeF(m.horizontalAdvance(texte_) + 1, m.height()).toSize();
    }
    QSize minimumSizeHint() const override { return {24, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(faceDuTitre());
        p.setPen(Theme::couleur(&Palette::encre, this));
        p.drawText(QRectF(rect()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(faceDuTitre()).elidedText(texte_, Qt::ElideRight, width()));
    }

private:
    QString texte_;
};

// Le champ sur place : fond `champ`, filet `lien` à 60 %.
class ChampDuTitre final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // This painter lives in its own block because it must be finished before
            // QLineEdit::paintEvent opens another one on the same widget. The background also has
            // to come first, as the base class draws the text and the cursor over it.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::couleur(&Palette::champ, this));
            p.drawRoundedRect(QRectF(rect()), 6, 6);
            QColor filet = Theme::couleur(&Palette::lien, this);
            filet.setAlphaF(filet.alphaF() * 0.6);
            p.setPen(QPen(filet, 1));
            p.setBrush(Qt::NoBrush);
            // A 1-point pen is centred on its path, so the half-point inset keeps the whole stroke
            // inside the widget. The radius drops from 6 to 5.5 to stay parallel to the filled
            // shape.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
        }
        QLineEdit::paintEvent(e);
    }
};

}  // namespace

TitreDeBarre::TitreDeBarre(QString titre, std::optional<QString> aide, std::function<void(const QString&)> renommer,
                           QWidget* parent)
    : QWidget(parent), titre_(std::move(titre)), aide_(std::move(aide)), renommer_(std::move(renommer)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rangee_ = new QHBoxLayout(this);
    rangee_->setContentsMargins(0, 0, 0, 0);
    montrer();
}

TitreDeBarre::~TitreDeBarre() = default;

// Joins the help text and the rename hint. With help "Plan" and a renamable title the result is
// "Plan", a line break, then the hint; with only one of them, that one alone; with neither, an
// empty string, which the other overload turns into no tooltip.
QString TitreDeBarre::infobulle(const std::optional<QString>& aide, bool renommable) {
    const QString suffixe = QStringLiteral("Cliquer pour renommer");
    if (!aide)
        return renommable ? suffixe : QString();
    return renommable ? *aide + u'\n' + suffixe : *aide;
}

std::optional<QString> TitreDeBarre::infobulle() const {
    const QString t = infobulle(aide_, modifiable());
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// The text counts for at least 80 points, so an empty draft still gives a usable field: 80 + 14 +
// 12 = 106. A 100-wide draft gives 126. The field is resized with this same formula on each edit.
double TitreDeBarre::largeurDuChamp(const QString& brouillon) {
    const QFontMetricsF m(faceDuTitre());
    const QString mesure = brouillon.isEmpty() ? QStringLiteral(" ") : brouillon;
    return std::max(80.0, m.horizontalAdvance(mesure)) + 14 + 2 * retraitH;
}

// Removes the current child and builds the one that matches the state: a field while editing,
// plain text when there is no rename callback, otherwise a button. Callers must set edition_ and
// brouillon_ beforehand, since both are read here.
void TitreDeBarre::montrer() {
    delete bouton_;
    bouton_ = nullptr;
    delete texte_;
    texte_ = nullptr;
    if (champ_) {
        // The field is deleted later because valider and renoncer can be called from its own key
        // event, which is still running. The filter goes first, so the focus loss caused by hiding
        // the field no longer reaches eventFilter.
        champ_->removeEventFilter(this);
        champ_->deleteLater();
        champ_->hide();
        champ_ = nullptr;
    }
    focus_.reset();
    if (edition_) {
        auto* champ = new ChampDuTitre(brouillon_, this);
        champ_ = champ;
        champ->setPlaceholderText(QStringLiteral("Titre"));
        champ->setFrame(false);
        champ->setFont(faceDuTitre());
        champ->setTextMargins(int(retraitH) - 2, int(retraitV), int(retraitH), int(retraitV));
        champ->setAutoFillBackground(false);
        Theme::suivrePalette(champ, [](QPalette& pal, const QWidget* w) {
            pal.setColor(QPalette::Text, Theme::couleur(&Palette::encre, w));
            pal.setColor(QPalette::Base, Qt::transparent);
            pal.setColor(QPalette::Window, Qt::transparent);
            pal.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, w));
        });
        champ->setFixedWidth(int(std::ceil(largeurDuChamp(brouillon_))));
        champ->installEventFilter(this);
        // textEdited fires for user input only, not for setText. It keeps brouillon_ current, and
        // valider reads that draft rather than the widget.
        connect(champ, &QLineEdit::textEdited, this, [this](const QString& t) {
            brouillon_ = t;
            if (champ_)
                champ_->setFixedWidth(int(std::ceil(largeurDuChamp(t))));
        });
        rangee_->addWidget(champ);
        champ->show();
        // Le focus vient 60 ms plus tard.
        QPointer<QLineEdit> cible(champ);
        // Editing may end before the delay runs out, so the request holds a QPointer and does
        // nothing once the field is gone.
        focus_ = Plateforme::Horloge::courante().programmer(delaiDuFocus, this, [cible] {
            if (cible)
                cible->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    const QString affiche = texteAffiche();
    if (!renommer_) {
        auto* t = new TexteDuTitre(this);
        t->definir(affiche);
        t->setAccessibleName(affiche);
        Aide::poser(t, infobulle());
        t->setObjectName(QStringLiteral("titre"));
        rangee_->addWidget(t);
        t->show();
        texte_ = t;
        return;
    }
    auto* b = new BoutonDuTitre(this, this);
    b->setText(affiche);
    b->setAccessibleName(affiche);
    b->setAccessibleDescription(QStringLiteral("Renommer"));
    Aide::poser(b, infobulle());
    b->installEventFilter(this);
    connect(b, &QAbstractButton::clicked, this, &TitreDeBarre::commencer);
    bouton_ = b;
    rangee_->addWidget(b);
    b->show();
}

void TitreDeBarre::definirTitre(QString titre) {
    // Le même titre redonné ne reprend pas la main sur celui qu'on vient d'écrire.
    if (titre == titre_)
        return;
    // A really new title replaces the locally written one. Example: the title is "A" and the user
    // enters "B", so ecrit_ holds "B"; receiving "A" again returns above and keeps it, while
    // receiving "B" stores it in titre_ and clears ecrit_. During editing the title is only
    // stored, and the open draft is left alone.
    titre_ = std::move(titre);
    ecrit_.reset();
    if (!edition_)
        montrer();
}

void TitreDeBarre::commencer() {
    if (!renommer_ || edition_)
        return;
    brouillon_ = texteAffiche();
    // Both flags are reset for the new session: the field has not had the focus yet, and the
    // button about to disappear can no longer report that the pointer left it.
    aEuLeFocus_ = false;
    edition_ = true;
    survole_ = false;
    montrer();
}

void TitreDeBarre::valider() {
    if (!edition_)
        return;
    // Lowered before anything else so that one editing session ends once. A second call, such as
    // the one queued by a focus loss, stops at the guard above. It also lets definirTitre rebuild
    // the display if the rename callback calls it straight away.
    edition_ = false;
    const QString nouveau = brouillon_.trimmed();
    const QString avant = texteAffiche();
    // A draft that is blank or unchanged after trimming closes the field without calling the
    // callback: "  Plan " over "Plan" renames nothing. ecrit_ is set before the call, so a
    // definirTitre made inside the callback can still clear it.
    if (!nouveau.isEmpty() && nouveau != avant) {
        ecrit_ = nouveau;
        renommer_(nouveau);
    }
    montrer();
}

void TitreDeBarre::renoncer() {
    if (!edition_)
        return;
    // With the flag down, a validation already queued by a focus loss returns at once, so a
    // cancelled draft is not saved. The draft text itself is overwritten by the next commencer.
    edition_ = false;
    montrer();
}

bool TitreDeBarre::eventFilter(QObject* o, QEvent* e) {
    if (o == bouton_) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter) {
            survole_ = true;
            bouton_->update();
        } else if (e->type() == QEvent::Leave || e->type() == QEvent::HoverLeave) {
            survole_ = false;
            bouton_->update();
        }
        return false;
    }
    if (o == champ_) {
        switch (e->type()) {
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(e);
                // Returning true after either key stops the event there, so it does not go on to a
                // field that has just been hidden and scheduled for deletion.
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                    valider();
                    return true;
                }
                if (k->key() == Qt::Key_Escape) {
                    renoncer();
                    return true;
                }
                break;
            }
            case QEvent::FocusIn:
                aEuLeFocus_ = true;
                break;
            // Validation waits for the next event-loop turn, so the field is not replaced in the
            // middle of the focus change. If Enter or Escape ends the session in the meantime, the
            // queued call finds edition_ false and does nothing.
            case QEvent::FocusOut:
                // Un champ qui n'a jamais eu le focus ne valide pas en le perdant.
                if (edition_ && aEuLeFocus_)
                    QTimer::singleShot(0, this, &TitreDeBarre::valider);
                break;
            default:
                break;
        }
    }
    return false;
}

// ---- MietteParente ----

MietteParente::MietteParente(Miette miette, QWidget* parent) : QAbstractButton(parent), miette_(std::move(miette)) {
    setText(miette_.libelle);
    setAccessibleName(miette_.libelle);
    // La miette garde son nom entier : quand la barre manque de place, c'est le titre qui se coupe.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A crumb without an action is plain text: disabled, out of the focus chain, and never marked
    // as hovered, so it keeps the muted colour.
    if (miette_.action) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Revenir à « ") + miette_.libelle + QStringLiteral(" »"));
        connect(this, &QAbstractButton::clicked, this, [this] { miette_.action(); });
    } else {
        setEnabled(false);
        setFocusPolicy(Qt::NoFocus);
    }
}

QColor MietteParente::couleur() const {
    return Theme::couleur(miette_.action && survole_ ? &Palette::encre : &Palette::encreAttenuee, this);
}

QSize MietteParente::sizeHint() const {
    const QFontMetricsF m(faceDuTitre());
    return QSizeF(m.horizontalAdvance(text()) + 1, m.height()).toSize();
}

void MietteParente::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(faceDuTitre());
    p.setPen(couleur());
    p.drawText(QRectF(rect()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(faceDuTitre()).elidedText(text(), Qt::ElideRight, width()));
}

void MietteParente::enterEvent(QEnterEvent* e) {
    if (miette_.action) {
        survole_ = true;
        update();
    }
    QAbstractButton::enterEvent(e);
}

void MietteParente::leaveEvent(QEvent* e) {
    survole_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

// ---- FilDeContexte ----

namespace {

// La boîte de la colonne : son contenu la remplit, coupé à ses bords.
class PorteDeColonne final : public QWidget {
public:
    using QWidget::QWidget;
    // Takes the content as a child and sizes it by hand instead of through a layout. The content's
    // minimum size therefore cannot widen the column, which may be as narrow as 0.
    void porter(QWidget* contenu) {
        contenu_ = contenu;
        contenu->setParent(this);
        contenu->setGeometry(rect());
        contenu->show();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The content may have been destroyed, returned to its owner or taken by another row since
        // it was placed. It is resized only while it is still a child of this box.
        if (contenu_ && contenu_->parentWidget() == this)
            contenu_->setGeometry(rect());
    }

private:
    QPointer<QWidget> contenu_;
};

}  // namespace

// Example: an edge at 300 and an origin at 80 give 300 - 80 - 8 = 212. An unknown edge or origin,
// a negative result or NaN gives 0, so the value can go to setFixedWidth.
double FilDeContexte::largeurDeColonne(std::optional<double> bord, std::optional<double> origine) {
    if (!bord || !origine)
        return 0;
    const double w = *bord - *origine - 8;
    return std::isnan(w) || w < 0 ? 0 : w;
}

// Ignores shifts of up to half a point, so rounding noise does not start a new layout. The
// comparison is with the value kept, not the last one received: from 80, a reading of 80.4 keeps
// 80, then 80.8 is accepted, so slow drift is not lost.
std::optional<double> FilDeContexte::origineApres(std::optional<double> origine, double x) {
    if (!origine || std::abs(*origine - x) > 0.5)
        return x;
    return origine;
}

FilDeContexte::FilDeContexte(const QList<Miette>& fil, QString titre, std::optional<QString> glyphe,
                             std::optional<QString> aide, std::function<void(const QString&)> renommer,
                             std::optional<ColonneDeBarre> colonne, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (colonne) {
        bord_ = colonne->bord;
        auto* porte = new PorteDeColonne(this);
        porte->setObjectName(QStringLiteral("colonne"));
        if (colonne->contenu) {
            contenu_ = colonne->contenu;
            // The former parent has to be noted before porter reparents the content;
            // rendreLaColonne needs it to give the content back.
            proprietaire_ = contenu_->parentWidget();
            porte->porter(contenu_);
        }
        // The column starts closed and opens only when both its edge and the row's origin are
        // known. The origin comes later, from the probe created at the end of this constructor.
        porte->setFixedWidth(0);
        colonne_ = porte;
        l->addWidget(porte);
        l->addSpacing(24);
    }
    auto* miettes = new QHBoxLayout;
    miettes->setContentsMargins(6, 0, 6, 0);
    miettes->setSpacing(6);
    for (const Miette& m : fil) {
        auto* mp = new MietteParente(m, this);
        miettes->addWidget(mp);
        miettes_ << mp;
        auto* chevron = new PictoVue(Picto::chevronDroit, 11, std::nullopt, std::nullopt, this);
        chevron->definirRole(&Palette::encreTertiaire);
        miettes->addWidget(chevron);
        miettes_ << chevron;
    }
    if (glyphe) {
        auto* g = new Texte(*glyphe, Typographie::texte(14, QFont::Normal), &Palette::encre, this);
        g->setTextFormat(Qt::PlainText);
        miettes->addWidget(g);
    }
    titre_ = new TitreDeBarre(titre, aide, std::move(renommer), this);
    titre_->setMaximumWidth(int(titreMax));
    miettes->addWidget(titre_, 0, Qt::AlignLeft);
    l->addLayout(miettes);
    sonde_ = new SondeDeFenetre(this, [this](const QRectF& r) { recevoirOrigine(r.left()); });
}

FilDeContexte::~FilDeContexte() {
    // QWidget's destructor deletes its children, so borrowed content must leave the column before
    // that happens.
    rendreLaColonne();
}

void FilDeContexte::rendreLaColonne() {
    // Déjà rendu, ou repris par un autre fil : rien.
    if (!contenu_ || !proprietaire_ || contenu_->parentWidget() != colonne_)
        return;
    // The content goes back hidden; showing it again is up to whoever uses it next.
    contenu_->hide();
    contenu_->setParent(proprietaire_);
}

void FilDeContexte::definirBord(std::optional<double> bord) {
    if (bord == bord_)
        return;
    bord_ = bord;
    ajusterLaColonne();
}

void FilDeContexte::recevoirOrigine(double x) {
    const auto nouvelle = origineApres(origine_, x);
    if (nouvelle == origine_)
        return;
    origine_ = nouvelle;
    ajusterLaColonne();
}

void FilDeContexte::ajusterLaColonne() {
    if (!colonne_)
        return;
    const int largeur = int(std::round(largeurDeColonne(bord_, origine_)));
    // Stops when nothing would change, which also ends the loop in which a new width causes a
    // layout and then another probe report. The minimum width is checked too, because the current
    // width can match while the fixed constraint still holds another value.
    if (colonne_->width() == largeur && colonne_->minimumWidth() == largeur)
        return;
    colonne_->setFixedWidth(largeur);
    // Placés tout de suite : aucune image ne montre la colonne sous les maillons.
    if (layout())
        layout()->activate();
    // sendEvent delivers the request to the parent immediately, whereas a posted one would wait
    // for the event loop. The parent can thus place the row at its new width before the next
    // paint.
    if (QWidget* barre = parentWidget()) {
        QEvent demande(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(barre, &demande);
    }
}

// ---- BoutonDeBarre ----

namespace {

class RondDeBarre final : public QAbstractButton {
public:
    RondDeBarre(Picto picto, QWidget* parent) : QAbstractButton(parent), picto_(picto) {
        setFixedSize(BoutonDeBarre::cote, BoutonDeBarre::cote);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (survole_ && isEnabled()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::couleur(&Palette::neutreSurvol, this));
            p.drawEllipse(QRectF(rect()));
        }
        // The picture is left out only when the button is both disabled and marked as in progress,
        // because the spinner then takes its place. A button disabled for another reason keeps its
        // picture.
        if (isEnabled() || !property("enCours").toBool())
            PictoVue::dessiner(p, picto_, QPointF(6, 6), 16, Theme::couleur(&Palette::encre, this));
    }
    void enterEvent(QEnterEvent* e) override {
        survole_ = true;
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        survole_ = false;
        update();
        QAbstractButton::leaveEvent(e);
    }
    // Only the disc reacts to clicks, matching the round hover background; the corners of the
    // square widget do not.
    bool hitButton(const QPoint& pos) const override {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return std::hypot(d.x(), d.y()) <= BoutonDeBarre::cote / 2.0;
    }

private:
    Picto picto_;
    bool survole_ = false;
};

}  // namespace

BoutonDeBarre::BoutonDeBarre(Picto picto, QString libelle, bool enCours, std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(cote, cote);
    auto* b = new RondDeBarre(picto, this);
    bouton_ = b;
    b->setAccessibleName(libelle);
    b->setToolTip(libelle);
    b->setProperty("enCours", enCours);
    b->setEnabled(!enCours);
    if (enCours) {
        rouet_ = new Rouet(13, std::nullopt, this);
        rouet_->setAttribute(Qt::WA_TransparentForMouseEvents);
        rouet_->setGeometry((cote - 13) / 2, (cote - 13) / 2, 13, 13);
    }
    // An empty std::function throws when called, so a button created without an action has to be
    // tested for here.
    connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// ---- PastilleDeBarre ----

QSize PastilleDeBarre::taille(bool avecIcone, const QString& libelle) {
    const QFontMetricsF m(Typographie::texte(12, QFont::Normal));
    // From left to right: margin 10, icon 14 and gap 6 if there is one, label, gap 6, chevron 12,
    // margin 10. A 50-wide label gives 108 with an icon and 88 without. The drawing closure in the
    // constructor steps through the same numbers, so the two must change together.
    const double w = 10 + (avecIcone ? 14 + 6 : 0) + m.horizontalAdvance(libelle) + 6 + 12 + 10;
    return {int(std::ceil(w)), 28};
}

PastilleDeBarre::PastilleDeBarre(std::function<void(QPainter&, const QRectF&)> icone, QString libelle,
                                 std::function<ElementsMenu()> elements, QWidget* parent)
    : QWidget(parent), avecIcone_(bool(icone)), libelle_(std::move(libelle)) {
    const QSize t = taille(avecIcone_, libelle_);
    setFixedSize(t);
    // The menu keeps the drawing closure, so the closure reaches the pill through a guarded
    // pointer. It reads the label at each paint, which lets definirLibelle change the text without
    // rebuilding the menu.
    QPointer<PastilleDeBarre> moi(this);
    auto etiquette = [moi, icone](QPainter& p, const QRectF& r, bool actif) {
        if (!moi)
            return;
        const QString& libelle = moi->libelle_;
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = r.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath forme;
        forme.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        if (actif)
            p.fillPath(forme, Theme::couleur(&Palette::champ, moi));
        p.setPen(QPen(Theme::couleur(&Palette::bordure, moi), 1));
        p.drawPath(forme);
        const QColor encre = Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), moi);
        double x = r.left() + 10;
        if (icone) {
            icone(p, QRectF(x, r.center().y() - 7, 14, 14));
            x += 14 + 6;
        }
        const QFont police = Typographie::texte(12, QFont::Normal);
        p.setFont(police);
        p.setPen(encre);
        const double l = QFontMetricsF(police).horizontalAdvance(libelle);
        p.drawText(QRectF(x, r.top(), l + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, libelle);
        x += l + 6;
        PictoVue::dessiner(p, Picto::chevronBas, QPointF(x, r.center().y() - 6), 12,
                           Theme::couleur(&Palette::encreTertiaire, moi));
    };
    menu_ = MenuQuorel::creer(std::nullopt, libelle_, nullptr, false, false, etiquette, t, std::move(elements), this);
    menu_->setGeometry(0, 0, t.width(), t.height());
}

void PastilleDeBarre::definirLibelle(const QString& libelle) {
    if (libelle == libelle_)
        return;
    libelle_ = libelle;
    const QSize t = taille(avecIcone_, libelle_);
    // The pill, the size known to the menu and the menu's geometry must all take the new size;
    // otherwise the capsule would be drawn or clickable at the old width.
    setFixedSize(t);
    menu_->definirTaille(t);
    menu_->setGeometry(0, 0, t.width(), t.height());
    menu_->setAccessibleName(libelle_);
    menu_->update();
}

// ---- actionsDeContexte ----

QWidget* actionsDeContexte(QWidget* vue, const QList<QWidget*>& commandes) {
    // The row is created without a parent, so the caller must place it in a widget or delete it.
    // Adding the commands to its layout makes them children of the row.
    auto* rangee = new QWidget;
    rangee->setObjectName(QStringLiteral("actionsDeContexte"));
    rangee->setFixedHeight(28);
    auto* l = new QHBoxLayout(rangee);
    l->setContentsMargins(0, 0, 8, 0);
    l->setSpacing(8);
    for (QWidget* c : commandes)
        l->addWidget(c, 0, Qt::AlignVCenter);
    // The view may be null and is then skipped, but the row always receives both settings.
    for (QWidget* w : {vue, rangee}) {
        if (!w)
            continue;
        Chrome::poser(w, &Chrome::Poses::dansBarreDeFenetre, true);
        Chrome::poser(w, &Chrome::Poses::commandeDansLaBarre, true);
    }
    return rangee;
}

QWidget* actionsDeContexte(bool si, QWidget* vue, const QList<QWidget*>& commandes) {
    // When the condition is false no row is created and neither the view nor the commands are
    // touched: they keep their current parents. Callers must accept a null result.
    if (!si)
        return nullptr;
    return actionsDeContexte(vue, commandes);
}
