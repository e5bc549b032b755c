#pragma once
// La carte d'un document produit par l'assistant : sa vignette (qui ouvre
// l'aperçu), son nom, son format, sa taille et sa date, le lien public, la
// reprise et « Télécharger » (le format d'origine, ou le PDF au menu quand il
// y en a un). Le fichier
// téléchargé est proposé à l'enregistrement ; le téléchargement appartient à
// la session et va au bout même si la carte s'en va.

#include "Core/Modeles/Models/GeneratedFile.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class BoutonCompact;
class BoutonReprendreFichier;
class BoutonRond;
class FeuilleModale;
class QAbstractButton;
class Session;
class Texte;
class VignetteFichier;

class CarteFichier final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeur = 352;
    static inline const QString preparationPdf = QStringLiteral("Préparation du PDF…");

    CarteFichier(GeneratedFile fichier, Session* session, QWidget* parent = nullptr);
    // Le même document servi à nouveau : ce qu'il montre suit, son état reste.
    void definirFichier(GeneratedFile fichier);
    // « format · taille », puis « · date » quand elle se lit.
    static QString sousTitre(const GeneratedFile& fichier, const QDateTime& maintenant);

    const GeneratedFile& fichier() const { return fichier_; }
    bool telechargement() const { return telechargement_; }
    bool pdfEnCours() const { return pdfEnCours_; }
    QAbstractButton* vignette() const { return vignette_; }
    BoutonCompact* telecharger() const { return telecharger_; }
    BoutonReprendreFichier* reprendre() const { return reprendre_; }
    BoutonRond* partager() const { return partager_; }
    // La feuille du lien public du fichier ; nulle une fois fermée.
    void ouvrirLeLienPublic();
    FeuilleModale* lienPublic() const;
    Texte* indication() const { return indication_; }
    Texte* nom() const { return nom_; }
    // Ce qui reçoit le fichier téléchargé, à proposer à l'enregistrement.
    Liaison<std::optional<QString>>& fichierLocal() { return fichierLocal_; }

    // Le PDF, l'entrée du menu (rien sans PDF, ni pendant un téléchargement).
    void telechargerLePdf() { lancer(true); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void lancer(bool pdf);
    void finir(std::optional<QString> chemin);
    void poserLEtat();
    void poserLeFichier();
    // Le nom sur une ligne, coupé au milieu quand il ne tient pas.
    void couperLeNom();
    GeneratedFile fichier_;
    QPointer<Session> session_;
    bool telechargement_ = false;
    bool pdfEnCours_ = false;
    Liaison<std::optional<QString>> fichierLocal_;
    QAbstractButton* vignette_;
    VignetteFichier* image_;
    Texte* nom_;
    Texte* sousTitre_;
    BoutonCompact* telecharger_;
    BoutonReprendreFichier* reprendre_;
    BoutonRond* partager_;
    QPointer<FeuilleModale> lienPublic_;
    QWidget* rouet_;
    Texte* indication_;
    QWidget* bord_;
};
