#pragma once
// Le bouton rond qui reprend un document produit dans une nouvelle
// discussion, occupé tant que la reprise tourne.

#include "Core/Modeles/Models/GeneratedFile.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QPointer>

class Session;

class BoutonReprendreFichier final : public QWidget {
    Q_OBJECT
public:
    static inline const QString libelle = QStringLiteral("Reprendre dans une nouvelle discussion");

    BoutonReprendreFichier(GeneratedFile fichier, Session* session, BoutonRond::Allure allure, double cote,
                           QWidget* parent = nullptr);
    bool enCours() const { return enCours_; }
    BoutonRond* bouton() const { return bouton_; }
    // Le même document, servi à nouveau (une reprise en cours garde le sien).
    void definirFichier(GeneratedFile fichier) { fichier_ = std::move(fichier); }

private:
    void reprendre();

    GeneratedFile fichier_;
    QPointer<Session> session_;
    BoutonRond* bouton_;
    bool enCours_ = false;
};
