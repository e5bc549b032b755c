#pragma once
// L'écran « Anonymiser un document » : deux onglets. « Anonymiser » fait
// anonymiser un document par le service (`AnonymisationForm`, sur
// `AnonymisationModele`) ; « Restaurer » remet les valeurs d'un texte à jetons
// depuis la table de correspondance, sur cet appareil seulement
// (`RestaurationForm`). Changer d'onglet repart d'un formulaire neuf.

#include "Core/Anonymiser/AnonymisationModele.h"
#include "Core/NotesCollab/Anonymiseur.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class BoutonDiscret;
class BoutonPrincipal;
class ChampTexte;
class QVBoxLayout;
class Segments;
class Session;

class AnonymisationForm final : public QWidget {
    Q_OBJECT
public:
    explicit AnonymisationForm(Session& session, QWidget* parent = nullptr);
    AnonymisationModele& modele() const { return *modele_; }
    BoutonPrincipal* boutonFichier() const { return fichier_; }
    BoutonDiscret* boutonDocument() const { return document_; }
    BoutonDiscret* boutonTable() const { return table_; }
    // Le fichier choisi par la boîte d'ouverture, puis envoyé.
    void choisirUnFichier();
    // Écrit le document (ou la table), propose de l'enregistrer, puis l'efface.
    void remettre(bool laTable);

protected:
    void showEvent(QShowEvent*) override;

private:
    void refaire();

    AnonymisationModele* modele_;
    QVBoxLayout* pile_;
    BoutonPrincipal* fichier_ = nullptr;
    BoutonDiscret* document_ = nullptr;
    BoutonDiscret* table_ = nullptr;
    bool lu_ = false;
};

class RestaurationForm final : public QWidget {
    Q_OBJECT
public:
    explicit RestaurationForm(QWidget* parent = nullptr);
    ChampTexte* champ() const { return champ_; }
    BoutonDiscret* boutonTable() const { return choisir_; }
    BoutonPrincipal* boutonRestaurer() const { return restaurer_; }
    const QString& table() const { return table_; }
    const std::optional<Anonymiseur::Restauration>& resultat() const { return resultat_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    // La table lue d'un fichier (UTF-8) ; faux, avec la ligne d'erreur, sinon.
    bool importer(const QString& chemin);
    void choisirLaTable();
    void restaurer();
    // La note sous le texte restauré.
    static QString resume(const Anonymiseur::Restauration& r);
    // Le titre du bouton de la table.
    static QString titreDeLaTable(const QString& table);

private:
    void refaire();

    QVBoxLayout* pile_;
    ChampTexte* champ_;
    BoutonDiscret* choisir_;
    BoutonPrincipal* restaurer_;
    QWidget* erreurVue_ = nullptr;
    QWidget* resultatVue_ = nullptr;
    QString table_;
    std::optional<Anonymiseur::Restauration> resultat_;
    std::optional<QString> erreur_;
};

class AnonymiserView final : public QWidget {
    Q_OBJECT
public:
    explicit AnonymiserView(Session& session, QWidget* parent = nullptr);
    int onglet() const { return onglet_; }
    void definirOnglet(int onglet);
    Segments* segments() const { return segments_; }
    AnonymisationForm* anonymisation() const { return anonymisation_; }
    RestaurationForm* restauration() const { return restauration_; }

private:
    Session& session_;
    int onglet_ = 0;
    Segments* segments_;
    QVBoxLayout* porte_;
    QPointer<AnonymisationForm> anonymisation_;
    QPointer<RestaurationForm> restauration_;
};
