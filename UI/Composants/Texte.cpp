#include "Texte.h"

#include "UI/Theme.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>

#include <cmath>

Texte::Texte(const QString& texte, const QFont& police, Role role, QWidget* parent)
    : Texte(texte, police, Apparence::couleur(role), parent) {}

Texte::Texte(const QString& texte, const QFont& police, CouleurDynamique couleur, QWidget* parent)
    : QLabel(parent), couleur_(std::move(couleur)) {
    setTextFormat(Qt::PlainText);
    setText(texte);
    setFont(police);
}

Texte* Texte::inerte(const QString& texte, double taille, QFont::Weight poids, Role role, QWidget* parent,
                     Typographie::Dessin dessin) {
    auto* x = new Texte(texte, Typographie::texte(taille, poids, dessin), role, parent);
    x->setAttribute(Qt::WA_TransparentForMouseEvents);
    return x;
}

void Texte::definirRole(Role role) {
    couleur_ = Apparence::couleur(role);
    update();
}

void Texte::definirOpacite(double opacite) {
    opacite_ = opacite;
    update();
}

QColor Texte::couleur() const {
    return Theme::avecOpacite(Theme::couleur(couleur_, this), opacite_);
}

void Texte::definirInterligne(qreal points) {
    interligne_ = std::max<qreal>(0, points);
    ++revision_;
    updateGeometry();
    update();
}

void Texte::definirMarques(QList<std::pair<qsizetype, qsizetype>> plages, Role fond, double opacite) {
    marques_ = std::move(plages);
    fondDesMarques_ = fond;
    opaciteDesMarques_ = opacite;
    ++revision_;
    updateGeometry();
    update();
}

void Texte::definirForts(QList<std::pair<qsizetype, qsizetype>> plages, Role role, QFont::Weight poids) {
    forts_ = std::move(plages);
    roleDesForts_ = role;
    poidsDesForts_ = poids;
    ++revision_;
    updateGeometry();
    update();
}

void Texte::definirLignesMax(int lignes) {
    lignesMax_ = std::max(0, lignes);
    ++revision_;
    updateGeometry();
    update();
}

int Texte::lignesPosees(int largeur) const {
    if (dessinPropre())
        return mesurer(largeur).lignes;
    int n = 0;
    poser(largeur, nullptr, &n);
    return n;
}

bool Texte::coupeA(int largeur) const {
    // Une limite de lignes passe par le dessin propre.
    return lignesMax_ > 0 && mesurer(largeur).coupe;
}

void Texte::suivreLaCoupe() {
    QWidget* porteur = this;
    while (porteur->testAttribute(Qt::WA_TransparentForMouseEvents) && porteur->parentWidget() &&
           !porteur->isWindow())
        porteur = porteur->parentWidget();
    const QString actuelle = porteur->toolTip();
    if (coupeA(width())) {
        if (actuelle.isEmpty() || actuelle == infobulleDeCoupe_) {
            infobulleDeCoupe_ = text();
            if (actuelle != infobulleDeCoupe_)
                porteur->setToolTip(infobulleDeCoupe_);
        }
    } else if (!infobulleDeCoupe_.isEmpty()) {
        if (actuelle == infobulleDeCoupe_)
            porteur->setToolTip(QString());
        infobulleDeCoupe_.clear();
    }
}

bool Texte::event(QEvent* e) {
    // Avant que l'infobulle ne se montre : elle suit la largeur présente.
    if (e->type() == QEvent::ToolTip || e->type() == QEvent::Resize)
        suivreLaCoupe();
    const bool fait = QLabel::event(e);
    // Poli, il est dans sa fenêtre : sa couleur est posée avant sa première peinture.
    if (e->type() == QEvent::Polish)
        poserLaCouleur(couleur());
    return fait;
}

void Texte::poserLaCouleur(const QColor& c) {
    // Sous un bouton, le rôle de premier plan d'un libellé est ButtonText.
    if (palette().color(foregroundRole()) == c)
        return;
    QPalette p = palette();
    for (const auto r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(r, c);
    setPalette(p);
}

const QTextLayout* Texte::ligneAPeindre(int largeur) const {
    // À gauche et de gauche à droite, la ligne se place sans lire sa largeur.
    if (wordWrap() || !marques_.isEmpty() || !forts_.isEmpty() ||
        (alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) || text().isRightToLeft() ||
        text().contains(u'\n'))
        return nullptr;
    if (mesurer(largeur).coupe || !ligneSeule_)
        return nullptr;
    return ligneSeule_->disposition.get();
}

qreal Texte::poser(qreal largeur, QPainter* peintre, int* lignes, bool* coupeDuTexte, qreal* largeurNaturelle,
                   std::shared_ptr<QTextLayout>* garde) const {
    if (peintre && !lignes && !coupeDuTexte && !largeurNaturelle && !garde)
        if (const QTextLayout* d = ligneAPeindre(int(largeur))) {
            d->draw(peintre, QPointF());
            return ligneSeule_->hauteur;
        }
    const QMargins m = contentsMargins();
    const qreal utile = std::max<qreal>(1, largeur - m.left() - m.right());
    QTextOption option(alignment());
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    qreal y = m.top();
    bool premiere = true;
    QTextCharFormat marque;
    if (peintre && fondDesMarques_)
        marque.setBackground(Theme::avecOpacite(Theme::couleur(*fondDesMarques_, this), opaciteDesMarques_));
    QTextCharFormat fort;
    fort.setFontWeight(poidsDesForts_);
    if (peintre && roleDesForts_)
        fort.setForeground(Theme::couleur(*roleDesForts_, this));
    qsizetype debutParagraphe = 0;
    int posees = 0;
    bool coupe = false;
    for (const QString& paragraphe : text().split(u'\n')) {
        if (coupe)
            break;
        // Les plages de ce paragraphe, ramenées à ses positions.
        const auto dansLeParagraphe = [&](const QList<std::pair<qsizetype, qsizetype>>& plages,
                                          const QTextCharFormat& format) {
            QList<QTextLayout::FormatRange> formats;
            for (const auto& [debut, fin] : plages) {
                const qsizetype d = std::max(debut, debutParagraphe) - debutParagraphe;
                const qsizetype f = std::min(fin, debutParagraphe + paragraphe.size()) - debutParagraphe;
                if (f > d)
                    formats.append({int(d), int(f - d), format});
            }
            return formats;
        };
        const QList<QTextLayout::FormatRange> formats = dansLeParagraphe(marques_, marque);
        const QList<QTextLayout::FormatRange> gras = dansLeParagraphe(forts_, fort);
        const qsizetype debutIci = debutParagraphe;
        debutParagraphe += paragraphe.size() + 1;
        auto tenue = std::make_shared<QTextLayout>(paragraphe, font());
        QTextLayout& disposition = *tenue;
        disposition.setTextOption(option);
        // Gardée pour la peinture, elle garde aussi ses glyphes : la ligne ne se refaçonne pas.
        if (garde)
            disposition.setCacheEnabled(true);
        // Le gras change la largeur des mots : il entre dans la disposition.
        disposition.setFormats(gras);
        disposition.beginLayout();
        // La dernière ligne permise : quand du texte la suit, elle finit en points de suspension.
        std::optional<QTextLine> derniere;
        while (lignesMax_ == 0 || posees < lignesMax_) {
            QTextLine ligne = disposition.createLine();
            if (!ligne.isValid())
                break;
            ligne.setLineWidth(utile);
            if (!premiere)
                y += interligne_;
            premiere = false;
            ligne.setPosition(QPointF(m.left(), y));
            y += ligne.height();
            if (largeurNaturelle)
                *largeurNaturelle = std::max(*largeurNaturelle, ligne.naturalTextWidth());
            ++posees;
            if (lignesMax_ > 0 && posees == lignesMax_)
                derniere = ligne;
        }
        disposition.endLayout();
        if (garde)
            *garde = tenue;
        // Sur une seule ligne sans retour, la ligne porte tout : elle est coupée quand elle déborde.
        coupe = derniere && (derniere->textStart() + derniere->textLength() < paragraphe.size() ||
                             debutParagraphe <= text().size() ||
                             (!wordWrap() && derniere->naturalTextWidth() > utile + 0.5));
        if (!peintre)
            continue;
        if (!coupe) {
            disposition.draw(peintre, QPointF(), formats);
            continue;
        }
        // Les lignes d'avant telles quelles ; la dernière porte le reste du texte, coupé.
        for (int i = 0; i + 1 < disposition.lineCount(); ++i)
            disposition.lineAt(i).draw(peintre, QPointF());
        const QString reste = text().mid(debutIci + derniere->textStart()).replace(u'\n', u' ');
        peintre->setFont(font());
        peintre->drawText(QPointF(derniere->x(), derniere->y() + derniere->ascent()),
                          QFontMetricsF(font()).elidedText(reste, Qt::ElideRight, utile));
    }
    if (lignes)
        *lignes = posees;
    if (coupeDuTexte)
        *coupeDuTexte = coupe;
    return y + m.bottom();
}

bool Texte::hasHeightForWidth() const {
    return dessinPropre() ? wordWrap() : QLabel::hasHeightForWidth();
}

int Texte::heightForWidth(int largeur) const {
    return mesurer(largeur).hauteur;
}

const Texte::Mesure& Texte::mesurer(int largeur) const {
    DependancesDeHauteur d{text(),  font(),      contentsMargins(), indent(),
                           margin(), int(alignment()), wordWrap(),        revision_};
    if (!(d == dependances_)) {
        dependances_ = std::move(d);
        retenues_.fill({});
        prochaineRetenue_ = 0;
        ligneSeule_.reset();
    }
    for (const HauteurRetenue& r : retenues_)
        if (r.largeur == largeur)
            return r.mesure;
    HauteurRetenue& r = retenues_[prochaineRetenue_];
    prochaineRetenue_ = (prochaineRetenue_ + 1) % largeursRetenues;
    r = {largeur, calculer(largeur)};
    return r.mesure;
}

Texte::Mesure Texte::calculer(int largeur) const {
    if (!dessinPropre())
        return {QLabel::heightForWidth(largeur), 0, false};
    Mesure m;
    if (wordWrap() || text().contains(u'\n')) {
        m.hauteur = int(std::ceil(poser(largeur, nullptr, &m.lignes, &m.coupe)));
        return m;
    }
    // Tout le texte sur sa ligne : seule la coupe suit la largeur, comme dans poser().
    if (!ligneSeule_) {
        LigneSeule l;
        l.hauteur = int(std::ceil(poser(largeur, nullptr, &l.lignes, nullptr, &l.largeurNaturelle, &l.disposition)));
        ligneSeule_ = l;
    }
    const QMargins marges = contentsMargins();
    const qreal utile = std::max<qreal>(1, largeur - marges.left() - marges.right());
    m.hauteur = ligneSeule_->hauteur;
    m.lignes = ligneSeule_->lignes;
    m.coupe = lignesMax_ == 1 && ligneSeule_->lignes == 1 && ligneSeule_->largeurNaturelle > utile + 0.5;
    return m;
}

bool Texte::largeurIgnoree() const {
    // Ce que QLabel mesure autrement (gras, retrait, cadre, raccourci, tabulations, droite) passe par lui.
    return dessinPropre() && sizePolicy().horizontalPolicy() == QSizePolicy::Ignored && !wordWrap() &&
           forts_.isEmpty() && indent() <= 0 && frameWidth() == 0 && !buddy() &&
           !(alignment() & (Qt::AlignRight | Qt::AlignHCenter)) && !text().isEmpty() && !text().contains(u'\n') &&
           !text().contains(u'\t');
}

QSize Texte::sizeHint() const {
    if (largeurIgnoree()) {
        ensurePolished();
        const QMargins m = contentsMargins();
        mesurer(0);
        const int largeur = std::max(
            int(std::ceil(ligneSeule_->largeurNaturelle)) + m.left() + m.right() + 2 * margin(), minimumWidth());
        return {largeur, heightForWidth(largeur)};
    }
    const QSize base = QLabel::sizeHint();
    if (!dessinPropre())
        return base;
    return {base.width(), heightForWidth(base.width())};
}

QSize Texte::minimumSizeHint() const {
    if (largeurIgnoree())
        return sizeHint();
    if (!dessinPropre())
        return QLabel::minimumSizeHint();
    const QSize base = QLabel::minimumSizeHint();
    return {base.width(), wordWrap() ? base.height() : sizeHint().height()};
}

void Texte::retenirLeDessin(bool retenir) {
    retenir_ = retenir;
    if (!retenir)
        dessin_.reset();
}

bool Texte::peutRetenir() const {
    // Le dessin simple de QLabel, sans cadre, retrait ni raccourci.
    return retenir_ && frameWidth() == 0 && indent() <= 0 && !buddy() && textFormat() == Qt::PlainText;
}

void Texte::dessiner(QPainter& peintre, const QColor& c) const {
    if (dessinPropre()) {
        peintre.setPen(c);
        poser(width(), &peintre);
        return;
    }
    const int m = margin();
    const QRect zone = contentsRect().adjusted(m, m, -m, -m);
    const Qt::LayoutDirection sens = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    int drapeaux = int(QStyle::visualAlignment(sens, alignment())) |
                   (sens == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    if (wordWrap())
        drapeaux |= Qt::TextWordWrap;
    style()->drawItemText(&peintre, zone, drapeaux, palette(), isEnabled(), text(), foregroundRole());
}

void Texte::paintEvent(QPaintEvent* e) {
    if (lignesMax_ > 0)
        suivreLaCoupe();
    const QColor c = couleur();
    // Le thème ou l'aspect a pu changer depuis.
    poserLaCouleur(c);
    if (peutRetenir()) {
        const qreal echelle = devicePixelRatioF();
        CleDuDessin cle{{text(), font(), contentsMargins(), indent(), margin(), int(alignment()), wordWrap(), revision_},
                        size(),
                        echelle,
                        c.rgba(),
                        fondDesMarques_ ? Theme::couleur(*fondDesMarques_, this).rgba() : 0,
                        roleDesForts_ ? Theme::couleur(*roleDesForts_, this).rgba() : 0,
                        isEnabled()};
        if (!dessin_ || !(dessin_->cle == cle)) {
            QPixmap pixels((QSizeF(size()) * echelle).toSize());
            pixels.setDevicePixelRatio(echelle);
            pixels.fill(Qt::transparent);
            QPainter q(&pixels);
            // Ce qu'un peintre ouvert sur le widget en prend.
            q.setFont(font());
            q.setPen(c);
            q.setLayoutDirection(layoutDirection());
            dessiner(q, c);
            q.end();
            dessin_ = DessinRetenu{pixels, std::move(cle)};
        }
        QPainter p(this);
        p.drawPixmap(0, 0, dessin_->pixels);
        return;
    }
    if (!dessinPropre()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter peintre(this);
    peintre.setPen(c);
    poser(width(), &peintre);
}
