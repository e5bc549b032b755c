#pragma once
// La feuille « Fichiers de la discussion » : les fichiers joints et produits
// d'une conversation, chacun avec sa nature, sa taille et sa vignette, et deux
// boutons, « Partager » (téléchargé, puis la feuille de partage) et
// « Retirer ». Elle dessine un `EspaceTravailModele`.

#include "Core/Reglages/EspaceTravailModele.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class FeuilleQuorel;
class Session;
template <typename V>
class ChargeDe;

class EspaceTravailView final : public QWidget {
    Q_OBJECT
public:
    EspaceTravailView(Session& session, QString conversationId, QWidget* parent = nullptr);
    // La feuille étroite qui porte la liste.
    static FeuilleQuorel* feuille(Session& session, QString conversationId);

    EspaceTravailModele* modele() const { return modele_; }
    // La feuille de partage ouverte sur la dernière copie, tant qu'elle est là.
    QDialog* partageOuvert() const { return partage_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const QList<EntreeEspace>& entrees);
    QWidget* rangee(const EntreeEspace& e);

    Session& session_;
    EspaceTravailModele* modele_;
    ChargeDe<QList<EntreeEspace>>* charge_;
    QPointer<QDialog> partage_;
};
