/*
 * Shows the sources of a reply as a header button above a foldable list. remplir writes the count
 * and rebuilds the rows from sources_, both at construction and when definirSources brings a
 * different list, while basculer changes the fold alone. Rows therefore exist even when the card
 * is folded, and rangees() hides them from callers until it is open. A clickable row hands its own
 * copy of the source to the ouvrir_ callback.
 */
#include "UI/MessageVue/CarteSources.h"

#include "UI/Composants/PictoVue.h"
#include "UI/MessageVue/PiecesDesCartes.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Le numéro d'une source, dans un carré de 16 points.
class Pastille final : public QWidget {
public:
    // The number is turned into text once, here, and merely drawn at each paint.
    Pastille(qint64 n, QWidget* parent) : QWidget(parent), n_(QString::number(n)) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(forme, Theme::couleur(&Palette::champ, this));
        p.setFont(Typographie::texte(10, QFont::Normal, Typographie::Dessin::defaut, 1.6));
        p.setPen(Theme::couleur(&Palette::encreAttenuee, this));
        p.drawText(rect(), Qt::AlignCenter, n_);
    }

private:
    QString n_;
};

// Le filet sous l'en-tête, au-dessus de la première rangée.
class Filet final : public QWidget {
public:
    explicit Filet(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::couleur(&Palette::bordure, this)); }
};

}  // namespace

QString CarteSources::compte(qsizetype n) {
    // The singular is kept for exactly 1: 0 gives "0 sources" and 3 gives "3 sources".
    return n == 1 ? QStringLiteral("1 source") : QString::number(n) + QStringLiteral(" sources");
}

CarteSources::CarteSources(QList<SourceKb> sources, Ouvrir ouvrir, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)), ouvrir_(std::move(ouvrir)) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    entete_ = new BoutonDeContenu(this);
    auto* ligne = new QHBoxLayout(entete_);
    ligne->setContentsMargins(10, 6, 10, 6);
    ligne->setSpacing(6);
    chevron_ = new ChevronDeCarte(Picto::chevronDroit, 14, &Palette::encreAttenuee, entete_);
    ligne->addWidget(chevron_);
    auto* couches = new PictoVue(Picto::couches, 14, std::nullopt, std::nullopt, entete_);
    couches->definirRole(&Palette::encreAttenuee);
    ligne->addWidget(couches);
    compte_ = new Texte(QString(), Typographie::texte(12, QFont::Medium), &Palette::encreAttenuee, entete_);
    ligne->addWidget(compte_);
    ligne->addStretch(1);
    entete_->setAccessibleDescription(QStringLiteral("Déplier la liste des documents"));
    connect(entete_, &QAbstractButton::clicked, this, &CarteSources::basculer);
    pile->addWidget(entete_);

    liste_ = new QWidget(this);
    auto* rangees = new QVBoxLayout(liste_);
    rangees->setContentsMargins(0, 0, 0, 0);
    rangees->setSpacing(0);
    // Must stay the first item of this layout: remplir keeps index 0 and clears what follows.
    rangees->addWidget(new Filet(liste_));
    pile->addWidget(liste_);
    // Matches the initial ouverte_ = false, as do the unturned chevron and the "Déplier"
    // description set above.
    liste_->hide();
    remplir();
}

void CarteSources::definirSources(QList<SourceKb> sources) {
    // An identical list keeps the existing rows, and so a click or a focus in progress on one of
    // them.
    if (sources == sources_)
        return;
    sources_ = std::move(sources);
    remplir();
}

void CarteSources::remplir() {
    compte_->setText(compte(sources_.size()));
    entete_->setAccessibleName(compte(sources_.size()));
    // Le filet reste en tête ; les rangées d'avant s'en vont.
    auto* rangees = static_cast<QVBoxLayout*>(liste_->layout());
    // The items after the removed one move down, so index 1 is taken repeatedly: with the line and
    // three rows, the count goes 4, 3, 2, 1 and the loop stops.
    while (rangees->count() > 1) {
        QLayoutItem* element = rangees->takeAt(1);
        // Plus tard : la rangée peut être celle dont le clic est en cours.
        if (QWidget* r = element->widget()) {
            r->hide();
            // Detached at once, so that the old row no longer belongs to liste_ while its deletion
            // waits for the event loop.
            r->setParent(nullptr);
            r->deleteLater();
        }
        // takeAt gives up ownership of the layout item; deleting it does not delete the widget it
        // held.
        delete element;
    }
    // These pointers refer to rows about to be deleted, so the list is emptied before the new ones
    // go in.
    rangees_.clear();
    for (qsizetype i = 0; i < sources_.size(); ++i) {
        rangees_ << rangee(sources_[i], i + 1 == sources_.size());
        rangees->addWidget(rangees_.last());
    }
}

QWidget* CarteSources::rangee(const SourceKb& source, bool derniere) {
    // Two conditions: the host supplied a callback, and this source has a reference to open.
    // Otherwise the row is a plain widget that does not react.
    const bool cliquable = ouvrir_ && source.reference().has_value();
    QWidget* r = cliquable ? static_cast<QWidget*>(new BoutonDeContenu(liste_)) : new QWidget(liste_);
    r->setObjectName(source.id());
    auto* v = new QVBoxLayout(r);
    // The gap between two rows is the top margin of the second; the last row has no successor and
    // carries its own 8 at the bottom.
    v->setContentsMargins(12, 8, 12, derniere ? 8 : 0);
    v->setSpacing(2);
    auto* h = new QHBoxLayout;
    h->setSpacing(6);
    h->addWidget(new Pastille(source.n, r));
    QFont policeTitre = Typographie::texte(12, QFont::Medium);
    // Le titre d'un document qui s'ouvre est souligné.
    policeTitre.setUnderline(cliquable);
    auto* titre = new Texte(source.document, policeTitre, &Palette::encre, r);
    titre->setObjectName(QStringLiteral("titre"));
    titre->definirOpacite(0.9);
    // Une ligne (deux aux grandes tailles), coupée d'une ellipse ; la base reste à droite.
    titre->setWordWrap(true);
    titre->definirLignesMax(Typographie::lignes(1));
    // With an ignored width and a stretch of 1, the title takes the room left by the number and
    // the base label, however long its text is.
    titre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(titre, 1);
    h->addSpacing(4);
    auto* base = new Texte(libelleDeBase(source.knowledgeBase, source.knowledgeBaseName),
                           Typographie::texte(10, QFont::Normal), &Palette::encreAttenuee, r);
    base->definirOpacite(0.6);
    h->addWidget(base);
    v->addLayout(h);
    // An extract that is present but empty adds no label, so the row gets no blank line or extra
    // spacing.
    if (source.extrait && !source.extrait->isEmpty()) {
        const QFont police = Typographie::texte(12, QFont::Normal);
        auto* extrait = new Texte(*source.extrait, police, &Palette::encreAttenuee, r);
        extrait->setObjectName(QStringLiteral("extrait"));
        extrait->setWordWrap(true);
        extrait->definirLignesMax(2);
        v->addWidget(extrait);
    }
    if (cliquable) {
        // Valid because the same cliquable chose a BoutonDeContenu when r was created; the two
        // tests must stay in step.
        auto* b = static_cast<QAbstractButton*>(r);
        b->setAccessibleName(source.document);
        b->setAccessibleDescription(QStringLiteral("Ouvrir l'aperçu du document"));
        // source is captured by value: the parameter refers to an element of sources_, which
        // definirSources may replace while the row is still alive.
        connect(b, &QAbstractButton::clicked, this, [this, source] { ouvrir_(source); });
    }
    return r;
}

QList<QWidget*> CarteSources::rangees() const {
    return ouverte_ ? rangees_ : QList<QWidget*>{};
}

void CarteSources::basculer() {
    // Flipped first, since the chevron, the description and the fold below all read the new state.
    ouverte_ = !ouverte_;
    // Un quart de tour vers le bas, ouverte.
    chevron_->tourner(ouverte_ ? 90 : 0);
    entete_->setAccessibleDescription(ouverte_ ? QStringLiteral("Replier la liste des documents")
                                               : QStringLiteral("Déplier la liste des documents"));
    PliDeCarte::basculer(this, liste_, ouverte_);
}

void CarteSources::paintEvent(QPaintEvent*) {
    CarteDuFil::dessiner(this);
}
