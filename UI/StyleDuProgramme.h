#pragma once
// Le style de l'application : celui du bureau (Fusion par défaut), dont les
// pictogrammes standard tirés des fichiers PNG de Qt se lisent en PNG, sans
// deviner leur format (la devinette charge tous les greffons d'images et leurs
// bibliothèques), et seulement quand ils servent : la première barre des menus
// en demande un qu'elle ne montre presque jamais.

#include <QtWidgets/QProxyStyle>

class StyleDuProgramme final : public QProxyStyle {
public:
    // Sans style donné, celui que Qt aurait pris (réglage de l'utilisateur, sinon bureau).
    explicit StyleDuProgramme(QStyle* base = nullptr);

    QIcon standardIcon(StandardPixmap pictogramme, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
