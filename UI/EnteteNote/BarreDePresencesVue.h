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
    static constexpr double anneau = 2;
    static constexpr int marge = 2;

    explicit BarreDePresencesVue(const BarreDePresences& barre, QWidget* parent = nullptr);
    // « Aller au titre… », « Aller à la synthèse… », « Aller au bloc… » ; rien hors d'un bloc.
    static QString aide(const std::optional<QString>& bloc);
    // Le compte affiché après trois avatars (« +2 »), ou rien.
    static std::optional<QString> compte(qsizetype presences);
    // Le nom d'un avatar : celui de la personne, sinon le libellé de la présence.
    static QString nomDe(const PresenceDeNote& presence);
};

// Le disque « +N » des autres, cerclé du fond comme les avatars.
class CompteurDePresences final : public QWidget {
    Q_OBJECT
public:
    static constexpr double tailleDuTexte = 10;
    static constexpr double versAttenuee = 0.52;

    CompteurDePresences(qsizetype autres, QWidget* parent = nullptr);
    const QString& texte() const { return texte_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString texte_;
};
