/*
 * Starts the drag of a view's selected rows and paints the small card that follows the pointer.
 * lancer keeps the draggable rows, asks the model for their payload, then runs the drag with the
 * image from apercu.
 */
#include "UI/NotesView/GlisseurDeDossier.h"

#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>

namespace GlisseurDeDossier {

QPixmap apercu(Picto picto, const QWidget* vue) {
    const qreal echelle = vue ? vue->devicePixelRatioF() : 1.0;
    // Sized in device pixels: at a ratio of 2 the image is 72 wide, while the painting below still
    // counts in 36.
    QPixmap image(QSize(coteDeLApercu, coteDeLApercu) * echelle);
    image.setDevicePixelRatio(echelle);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset puts the 1-wide border fully inside the image, from 0 to 36.
    const QRectF carre(0.5, 0.5, coteDeLApercu - 1, coteDeLApercu - 1);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
    p.setBrush(Theme::couleur(&Palette::carte, vue));
    p.drawRoundedRect(carre, 10, 10);
    const double cote = 20;
    // Centred: (36 - 20) / 2 leaves 8 on each side.
    PictoVue::dessiner(p, picto, QPointF((coteDeLApercu - cote) / 2, (coteDeLApercu - cote) / 2), cote,
                       Theme::couleur(&Palette::encreTertiaire, vue), 1.5);
    return image;
}

void lancer(QAbstractItemView* vue, Picto picto) {
    QModelIndexList choisies;
    for (const QModelIndex& i : vue->selectionModel()->selectedIndexes())
        if (vue->model()->flags(i) & Qt::ItemIsDragEnabled)
            choisies.append(i);
    if (choisies.isEmpty())
        return;
    QMimeData* charge = vue->model()->mimeData(choisies);
    if (!charge)
        return;
    auto* glisser = new QDrag(vue);
    // The QDrag takes ownership of the payload.
    glisser->setMimeData(charge);
    glisser->setPixmap(apercu(picto, vue));
    glisser->setHotSpot(QPoint(coteDeLApercu / 2, coteDeLApercu / 2));
    // Une copie seulement : la source ne retire jamais rien, même si la cible propose un déplacement.
    glisser->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace GlisseurDeDossier
