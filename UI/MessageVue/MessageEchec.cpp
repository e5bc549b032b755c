/*
 * Shows a failure text in red beside a cross, on a lightly tinted rounded background, with the
 * height that the text needs at the given width. definirTexte fills the field, then placer
 * positions both children by hand, as there is no layout. heightForWidth and placer measure
 * through the same function and take off the same margins, so the height announced to the parent
 * matches the one given to the field. The field keeps its measured heights until the next text.
 */
#include "UI/MessageVue/MessageEchec.h"

#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QTextEdit>

#include <QtCore/QHash>

#include <cmath>
#include <memory>

namespace {

// Le texte, en lecture seule et sélectionnable, avec son interligne.
class TexteDEchec final : public QTextEdit {
public:
    explicit TexteDEchec(QWidget* parent) : QTextEdit(parent) {
        setReadOnly(true);
        setAcceptRichText(false);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        // With no scroll bars, a field shorter than its text would hide the end of it, so its
        // height has to come from hauteurPour.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::ClickFocus);
        setFont(Typographie::texte(13, QFont::Normal));
        document()->setDefaultFont(font());
        document()->setDocumentMargin(0);
        viewport()->setAutoFillBackground(false);
        setAttribute(Qt::WA_TranslucentBackground);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        Theme::suivrePalette(this, [](QPalette& p, const QWidget* vue) {
            const QColor rouge = Theme::couleur(&Palette::destructif, vue);
            p.setColor(QPalette::Text, rouge);
            // A transparent base lets the tinted background painted by MessageEchec show through
            // the field.
            p.setColor(QPalette::Base, Qt::transparent);
        });
    }

    void poser(const QString& texte) {
        // The stored heights belong to the previous text.
        hauteurs_.clear();
        setPlainText(texte);
        QTextCursor c(document());
        c.select(QTextCursor::Document);
        // Merged after setPlainText and over the whole document, so that each paragraph of the new
        // text gets the line spacing.
        QTextBlockFormat f;
        f.setLineHeight(MessageEchec::interligne, QTextBlockFormat::LineDistanceHeight);
        c.mergeBlockFormat(f);
    }

    // Mesurée sur une copie : le document du champ garde la largeur du champ.
    int hauteurPour(int largeur) const {
        if (const auto it = hauteurs_.constFind(largeur); it != hauteurs_.cend())
            return *it;
        std::unique_ptr<QTextDocument> copie(document()->clone());
        copie->setTextWidth(largeur);
        // La dernière ligne ne garde pas son interligne.
        const int h = int(std::ceil(copie->size().height())) - MessageEchec::interligne;
        // Bounds the cache while a window is being resized: the tenth width empties it and starts
        // again.
        if (hauteurs_.size() > 8)
            hauteurs_.clear();
        hauteurs_.insert(largeur, h);
        return h;
    }

private:
    mutable QHash<int, int> hauteurs_;
};

}  // namespace

MessageEchec::MessageEchec(const QString& texte, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MessageEchec"));
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    croix_ = new PictoVue(Picto::croix, 16, std::nullopt, std::nullopt, this);
    croix_->definirRole(&Palette::destructif);
    croix_->setAccessibleName(QString());
    champ_ = new TexteDEchec(this);
    definirTexte(texte);
}

void MessageEchec::definirTexte(const QString& texte) {
    auto* champ = static_cast<TexteDEchec*>(champ_);
    // The accessible name is still empty on the first call, so an empty text also goes through the
    // full setup instead of stopping here.
    if (champ->toPlainText() == texte && !accessibleName().isEmpty())
        return;
    champ->poser(texte);
    setAccessibleName(texte);
    champ_->setAccessibleName(texte);
    updateGeometry();
    placer();
}

QString MessageEchec::texte() const {
    return champ_->toPlainText();
}

int MessageEchec::hauteurDuTexte(int largeur) const {
    return static_cast<TexteDEchec*>(champ_)->hauteurPour(std::max(1, largeur));
}

int MessageEchec::heightForWidth(int largeur) const {
    // For a width of 320, the text gets 320 - 28 - 16 - 9 = 267 points. The height never goes
    // below 28 + 17 = 45, which leaves room for the cross and its one-point offset.
    const int texte = hauteurDuTexte(largeur - 2 * marge - 16 - ecart);
    return 2 * marge + std::max(texte, 16 + 1);
}

QSize MessageEchec::sizeHint() const {
    return {320, heightForWidth(320)};
}

QSize MessageEchec::minimumSizeHint() const {
    return {2 * marge + 16 + ecart + 40, 2 * marge + 17};
}

void MessageEchec::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placer();
}

void MessageEchec::placer() {
    // La croix un point plus bas que le haut du texte.
    croix_->setGeometry(marge, marge + 1, 16, 16);
    const int x = marge + 16 + ecart;
    // Must stay equal to the width used in heightForWidth: at 320, x is 39 and the field gets 320
    // - 39 - 14 = 267.
    const int largeur = std::max(1, width() - x - marge);
    champ_->setGeometry(x, marge, largeur, hauteurDuTexte(largeur));
}

void MessageEchec::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::destructif, this), 0.08));
    p.drawRoundedRect(QRectF(rect()), 18, 18);
}
