/*
 * Sets a page's content in a centred column with side margins, or returns it unwrapped.
 */
#include "UI/Synthese/MargeDePage.h"

#include <QtWidgets/QHBoxLayout>

QWidget* MargeDePage::appliquer(QWidget* contenu, bool active, QWidget* parent) {
    if (!active) {
        // Without this test, a null parent would detach the content from its present one.
        if (parent)
            contenu->setParent(parent);
        return contenu;
    }
    auto* cadre = new QWidget(parent);
    cadre->setObjectName(QStringLiteral("margeDePage"));
    auto* rangee = new QHBoxLayout(cadre);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    auto* centre = new QWidget(cadre);
    centre->setMaximumWidth(largeurMax);
    auto* pile = new QHBoxLayout(centre);
    pile->setContentsMargins(marge, 0, marge, 0);
    pile->addWidget(contenu);
    rangee->addStretch(0);
    // The column grows first; at 1000 points it stops at 832, leaving 84 each side and 720 for the
    // content.
    rangee->addWidget(centre, 1);
    rangee->addStretch(0);
    return cadre;
}
