#pragma once
// Ce que l'écran d'une discussion met autour du fil : la page d'accueil d'un
// fil neuf (ses réglages, chacun ouvrant sa feuille) et le bandeau d'une
// conversation de projet. Chacun se refait de l'écran quand il change.

#include "Core/FilDeDiscussion/FeuilleDeDiscussion.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class EcranDeDiscussion;
class QVBoxLayout;

class AccueilFilNeuf final : public QWidget {
    Q_OBJECT
public:
    AccueilFilNeuf(EcranDeDiscussion& ecran, std::function<void(FeuilleDeDiscussion)> ouvrir,
                   QWidget* parent = nullptr);

private:
    void refaire();
    QPointer<EcranDeDiscussion> ecran_;
    std::function<void(FeuilleDeDiscussion)> ouvrir_;
    QWidget* contenu_ = nullptr;
    QVBoxLayout* pile_;
};

class BandeauProjet final : public QWidget {
    Q_OBJECT
public:
    explicit BandeauProjet(EcranDeDiscussion& ecran, QWidget* parent = nullptr);
    static inline const QString texteDuSecret = QStringLiteral(
        "Cette conversation reste privée. Le partage porte sur les documents, les consignes et la mémoire d'équipe.");

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refaire();
    QPointer<EcranDeDiscussion> ecran_;
    QWidget* contenu_ = nullptr;
    QVBoxLayout* pile_;
};
