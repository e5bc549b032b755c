/*
 * Shows the announcement the session serves for one screen as a rounded gradient strip with an
 * optional badge, a title, a message, at most one button and a close cross. The session's signal
 * triggers a comparison with what is on display, and a difference deletes the child widgets and
 * builds new ones. One layout routine serves both the size hints, which only measure, and the
 * resize and show events, which also move the children. The text widget works the same way: a
 * single routine measures and draws its lines, so heights asked for in advance match what gets
 * painted.
 */
#include "UI/Annonce/BanniereDeCommunication.h"

#include "Core/Session/Session.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Annonce/PiecesDAnnonce.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QTextLayout>

#include <cmath>

namespace {

constexpr int margeGauche = 22;
constexpr int margeDroite = 12;
constexpr int margeVerticale = 14;
constexpr int rayon = 22;
constexpr int espaceLigne = 18;
constexpr int espaceColonne = 12;
constexpr int espaceHaut = 8;
constexpr int espaceTexte = 4;
constexpr int espaceTitreCote = 8;
constexpr int espaceTitreDessous = 6;
constexpr double cote = 34;

QFont policeDuTitre() {
    QFont f = Typographie::titraille(19);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.285);
    return f;
}

}  // namespace

// ---- Le texte borné ----

TexteBorne::TexteBorne(QString texte, const QFont& police, QColor couleur, int lignesMax, double interligne,
                       QWidget* parent)
    : QWidget(parent), texte_(std::move(texte)), couleur_(couleur), lignesMax_(lignesMax), interligne_(interligne) {
    setFont(police);
    setAccessibleName(texte_);
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
}

// Takes the widest paragraph and rounds up, because sizeHint() and disposer() convert the result
// to int: 120.4 cut down to 120 would make the text wrap.
double TexteBorne::largeurNaturelle() const {
    const QFontMetricsF m(font());
    double l = 0;
    for (const QString& ligne : texte_.split(u'\n'))
        l = std::max(l, m.horizontalAdvance(ligne));
    return std::ceil(l);
}

double TexteBorne::poser(double largeur, QPainter* p, int* lignes) const {
    const QFontMetricsF m(font());
    const QStringList paragraphes = texte_.split(u'\n');
    double y = 0;
    int n = 0;
    for (qsizetype i = 0; i < paragraphes.size() && n < lignesMax_; ++i) {
        QTextLayout mise(paragraphes[i], font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        mise.setTextOption(option);
        mise.beginLayout();
        for (QTextLine l = mise.createLine(); l.isValid() && n < lignesMax_; l = mise.createLine()) {
            l.setLineWidth(largeur);
            if (n > 0)
                y += interligne_;
            ++n;
            // Text remains if this paragraph goes on past the line or another paragraph follows.
            // Three one-word paragraphs under a limit of 2 count as cut at the second, although
            // that line itself is complete.
            const bool reste = l.textStart() + l.textLength() < paragraphes[i].size() || i + 1 < paragraphes.size();
            if (p) {
                if (n == lignesMax_ && reste) {
                    // The ellipsis is appended before eliding, so the cut shows even when the rest
                    // of the paragraph fits the width.
                    const QString fin = m.elidedText(paragraphes[i].mid(l.textStart()) + QStringLiteral("…"),
                                                     Qt::ElideRight, largeur);
                    p->drawText(QPointF(0, y + m.ascent()), fin);
                } else {
                    // y alone decides where the line goes; draw() adds the line's own position, so
                    // that is subtracted first.
                    l.draw(p, QPointF(0, y - l.y()));
                }
            }
            y += l.height();
        }
        mise.endLayout();
    }
    if (lignes)
        *lignes = n;
    return std::ceil(y);
}

int TexteBorne::hauteurPour(double largeur) const {
    return int(poser(largeur, nullptr));
}

int TexteBorne::lignesPour(double largeur) const {
    int n = 0;
    poser(largeur, nullptr, &n);
    return n;
}

QSize TexteBorne::sizeHint() const {
    const int l = int(largeurNaturelle());
    return {l, hauteurPour(l)};
}

void TexteBorne::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(couleur_);
    p.setFont(font());
    poser(width(), &p);
}

// ---- La bannière ----

BanniereDeCommunication::BanniereDeCommunication(QString emplacement, Session* session,
                                                 std::function<void(const QUrl&)> ouvrirLien, QWidget* parent)
    : QWidget(parent), emplacement_(std::move(emplacement)), session_(session), ouvrirLien_(std::move(ouvrirLien)) {
    setObjectName(QStringLiteral("banniereCommunication"));
    if (!ouvrirLien_)
        ouvrirLien_ = [](const QUrl& adresse) { Plateforme::OuvreurDeLiens::courant().ouvrir(adresse); };
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    if (session_)
        connect(session_, &Session::communicationsChangees, this, &BanniereDeCommunication::suivre);
    suivre();
    // With nothing to show, suivre() returns early because montree_ is already empty, so the
    // initial hide has to happen here.
    if (!montree_)
        hide();
}

std::optional<CommunicationServie> BanniereDeCommunication::banniere() const {
    if (!session_ || !session_->communications())
        return std::nullopt;
    const auto& b = session_->communications()->banniere;
    if (!b || !b->emplacements.contains(emplacement_))
        return std::nullopt;
    return b;
}

void BanniereDeCommunication::suivre() {
    const auto c = banniere();
    if (c == montree_)
        return;
    // avant and autre must read the old montree_ before it is replaced below.
    const bool avant = montree_.has_value();
    const bool autre = !c || !montree_ || c->id != montree_->id;
    montree_ = c;
    // The pointers to these pieces are cleared right after, since disposer() reads null as a piece
    // that does not exist.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete w;
    etiquette_ = nullptr;
    titre_ = message_ = nullptr;
    pilule_ = nullptr;
    fermer_ = nullptr;
    if (c)
        construire(*c);
    // Calling show() without a parent would open the banner as a window of its own. That case only
    // clears the mark left by an explicit hide(), which would keep a layout from showing it.
    if (!c) {
        hide();
    } else if (parentWidget()) {
        show();
    } else {
        // Sans parent, elle paraîtra avec la mise en page qui la recevra.
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
    updateGeometry();
    update();
    // show() sends no show event to a widget that is already visible, so a replacement on screen
    // is reported here. New content under the same id is not reported by this line.
    if (c && autre && isVisible() && session_)
        session_->communicationAffichee(*c);
    if (avant != c.has_value())
        emit presenceChangee(c.has_value());
}

void BanniereDeCommunication::construire(const CommunicationServie& c) {
    setAccessibleName(c.titre);
    const QColor encre = Annonce::couleur(Annonce::encre);
    if (!c.etiquette.isEmpty())
        etiquette_ = new EtiquetteDAnnonce(c.etiquette, 11.5, this);
    titre_ = new TexteBorne(c.titre, policeDuTitre(), encre, 2, 0, this);
    titre_->setObjectName(QStringLiteral("titreDeBanniere"));
    message_ = new TexteBorne(c.message, Typographie::texte(14, QFont::Normal), encre, 5, 3, this);
    message_->setObjectName(QStringLiteral("messageDeBanniere"));
    const QList<BoutonDeCommunication> connus = Communications::boutonsConnus(c);
    QPointer<Session> session = session_;
    if (!connus.isEmpty()) {
        const BoutonDeCommunication b = connus.first();
        ExecuteurDeCommunication executeur{session_.data(), ouvrirLien_};
        // The executor holds a raw session pointer, so the captured QPointer is checked first. c
        // and b are copies, independent of montree_, which suivre() replaces.
        pilule_ = new PiluleDAnnonce(b.libelle, 42, 20, 14, [executeur, session, c, b] {
            if (session)
                executeur.cliquer(c, b);
        }, this);
    }
    fermer_ = new FermerLAnnonce(cote, [session, c] {
        if (session)
            session->fermerLaCommunication(c);
    }, this);
    // Children added to a parent already on screen stay hidden until shown explicitly.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->show();
    // New content may leave the size unchanged, and then no resize event would come to place the
    // pieces.
    disposer(width(), true);
}

// Moves the pieces only when appliquer is true. At a width of 600 the inside is 566; a text 300
// wide, a pill of 120 and a cross of 44 need 300 + 18 + 120 + 18 + 44 = 500, raised to the minimum
// of 520, so the row fits and the text gets 566 - 138 - 62 = 366. At 550 the inside is 516, so the
// column is chosen and the text gets 516 - 8 - 44 = 464.
int BanniereDeCommunication::disposer(int largeur, bool appliquer) const {
    if (!titre_ || !message_ || !fermer_)
        return 0;
    const int interieur = largeur - margeGauche - margeDroite;
    const QSize croix = fermer_->sizeHint();
    const QSize puce = etiquette_ ? etiquette_->sizeHint() : QSize();
    const QSize pil = pilule_ ? pilule_->sizeHint() : QSize();
    const int titreNaturel = int(titre_->largeurNaturelle());
    const int titreCote = etiquette_ ? puce.width() + espaceTitreCote + titreNaturel : titreNaturel;
    const int blocNaturel = std::max(titreCote, int(message_->largeurNaturelle()));
    const int ligneNaturelle = blocNaturel + (pilule_ ? espaceLigne + pil.width() : 0) + espaceLigne + croix.width();
    const bool colonne = interieur < std::max(largeurMinDeLaLigne, ligneNaturelle);

    const int bloc = colonne ? interieur - espaceHaut - croix.width()
                             : interieur - (pilule_ ? pil.width() + espaceLigne : 0) - espaceLigne - croix.width();
    // In a row the block is at least blocNaturel wide, so the title can drop below the badge only
    // in a column. Without a badge the value is true.
    const bool aLaSuite = !etiquette_ || titreCote <= bloc;
    // Le bloc du texte : hauteur, et ses pièces posées depuis (x, y).
    int hTitre = 0;
    if (etiquette_ && aLaSuite)
        hTitre = std::max(puce.height(), titre_->hauteurPour(bloc - puce.width() - espaceTitreCote));
    else if (etiquette_)
        hTitre = puce.height() + espaceTitreDessous + titre_->hauteurPour(bloc);
    else
        hTitre = titre_->hauteurPour(bloc);
    const int hMessage = message_->hauteurPour(bloc);
    const int hBloc = hTitre + espaceTexte + hMessage;
    const auto poserBloc = [&](int x, int y) {
        if (etiquette_ && aLaSuite) {
            const int hT = titre_->hauteurPour(bloc - puce.width() - espaceTitreCote);
            etiquette_->setGeometry(QRect(QPoint(x, y + (hTitre - puce.height()) / 2), puce));
            titre_->setGeometry(x + puce.width() + espaceTitreCote, y + (hTitre - hT) / 2,
                                bloc - puce.width() - espaceTitreCote, hT);
        } else if (etiquette_) {
            etiquette_->setGeometry(QRect(QPoint(x, y), puce));
            titre_->setGeometry(x, y + puce.height() + espaceTitreDessous, bloc, titre_->hauteurPour(bloc));
        } else {
            titre_->setGeometry(x, y, bloc, hTitre);
        }
        message_->setGeometry(x, y + hTitre + espaceTexte, bloc, hMessage);
    };

    int hContenu = 0;
    if (!colonne) {
        // The tallest piece sets the height and the others are centred on it: beside a text 70
        // high, the 44 high cross starts 13 lower.
        hContenu = std::max({hBloc, croix.height(), pilule_ ? pil.height() : 0});
        if (appliquer) {
            const int y0 = margeVerticale;
            poserBloc(margeGauche, y0 + (hContenu - hBloc) / 2);
            int x = margeGauche + bloc + espaceLigne;
            if (pilule_) {
                pilule_->setGeometry(QRect(QPoint(x, y0 + (hContenu - pil.height()) / 2), pil));
                x += pil.width() + espaceLigne;
            }
            fermer_->setGeometry(QRect(QPoint(x, y0 + (hContenu - croix.height()) / 2), croix));
        }
    } else {
        // The button goes below the taller of text and cross, so a short text cannot pull it up
        // against the cross.
        const int hHaut = std::max(hBloc, croix.height());
        hContenu = hHaut + (pilule_ ? espaceColonne + pil.height() : 0);
        if (appliquer) {
            poserBloc(margeGauche, margeVerticale);
            fermer_->setGeometry(QRect(QPoint(margeGauche + bloc + espaceHaut, margeVerticale), croix));
            if (pilule_)
                pilule_->setGeometry(QRect(QPoint(margeGauche, margeVerticale + hHaut + espaceColonne), pil));
        }
    }
    // A measuring pass may try widths the widget never takes, so only an applied layout updates
    // what enColonne() and titreALaSuite() report.
    if (appliquer) {
        colonne_ = colonne;
        titreALaSuite_ = aLaSuite;
    }
    return margeVerticale + hContenu + margeVerticale;
}

int BanniereDeCommunication::heightForWidth(int largeur) const {
    return montree_ ? disposer(largeur, false) : 0;
}

QSize BanniereDeCommunication::sizeHint() const {
    if (!montree_)
        return {0, 0};
    // Une fois posée, la hauteur de sa largeur du moment ; sinon celle de la ligne minimale.
    const int l = largeurMinDeLaLigne + margeGauche + margeDroite;
    // A widget that was never sized also has a default width above zero, so WA_Resized tells
    // whether width() was really assigned. The fallback is 520 + 22 + 12 = 554, the narrowest
    // width at which a row is possible.
    return {l, disposer(width() > 0 && testAttribute(Qt::WA_Resized) ? width() : l, false)};
}

QSize BanniereDeCommunication::minimumSizeHint() const {
    if (!montree_)
        return {0, 0};
    // La hauteur suit la largeur donnée (heightForWidth) : le minimum n'en impose pas.
    return {margeGauche + margeDroite + 160, sizeHint().height()};
}

void BanniereDeCommunication::resizeEvent(QResizeEvent* e) {
    disposer(width(), true);
    // The hints depend on the width alone, so a change of height needs no new request to the
    // parent layout.
    if (e->oldSize().width() != width())
        updateGeometry();
}

// Runs on each show event, so the announcement is reported again when a hidden banner comes back.
void BanniereDeCommunication::showEvent(QShowEvent*) {
    disposer(width(), true);
    if (montree_ && session_)
        session_->communicationAffichee(*montree_);
}

void BanniereDeCommunication::paintEvent(QPaintEvent*) {
    if (!montree_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Annonce::enTete(montree_->genre));
    p.drawRoundedRect(QRectF(rect()), rayon, rayon);
}
