#pragma once
// La barre des présences d'une note : les avatars qui se chevauchent (le
// premier dessus), quatre au plus, sinon trois et le compte des autres ; une
// seule étiquette d'accessibilité, la phrase. L'avatar d'une présence dans un
// bloc est un bouton qui y mène.

#include "Core/PageNote/SuiviCollab.h"

#include <QtWidgets/QWidget>

class BarreDePresencesVue final : public QWidget {
    Q_OBJECT
public:
    static constexpr int avatarsMax = 4;
    static constexpr double diametre = 24;
    static constexpr double chevauchement = 6;

    explicit BarreDePresencesVue(const BarreDePresences& barre, QWidget* parent = nullptr);
    // « Aller au titre… », « Aller à la synthèse… », « Aller au bloc… » ; rien hors d'un bloc.
    static QString aide(const std::optional<QString>& bloc);
    // Le compte affiché après trois avatars (« +2 »), ou rien.
    static std::optional<QString> compte(qsizetype presences);
};
