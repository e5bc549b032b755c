#pragma once
// La page « Ma mémoire » : les faits que l'assistant a retenus, une carte
// chacun ; le menu d'une carte (clic droit, touche Menu, Maj+F10) offre
// « Oublier », sans confirmation. Elle dessine un `MemoireModele`.

#include "Core/FeuillesDuChat/MemoireModele.h"

#include <QtWidgets/QWidget>

#include <functional>

class EcranPousse;
class Session;
template <typename V>
class ChargeDe;

class CarteMemoire final : public QWidget {
    Q_OBJECT
public:
    CarteMemoire(MemoryEntry entree, std::function<void()> oublier, QWidget* parent = nullptr);
    const MemoryEntry& entree() const { return entree_; }
    // Le menu de la carte, à ce point de l'écran.
    void ouvrirLeMenu(QPoint global);

protected:
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    bool focusClavier_ = false;
    MemoryEntry entree_;
    std::function<void()> oublier_;
};

class MemoireView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Ma mémoire");
    explicit MemoireView(Session& session, QWidget* parent = nullptr);
    MemoireModele* modele() const { return modele_; }
    EcranPousse* ecran() const { return ecran_; }
    QList<CarteMemoire*> cartes() const;

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const API::Memories& m);

    MemoireModele* modele_;
    EcranPousse* ecran_;
    ChargeDe<API::Memories>* charge_;
};
