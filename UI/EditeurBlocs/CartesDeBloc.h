#pragma once
// Les cartes des blocs de fichier et de sous-page : le fichier joint (sa
// vignette, son nom, sa légende), qu'un clic télécharge et montre par l'ouvreur
// propre à la carte ; le titre de la sous-page, dont un clic ouvre la note
// ("quorel.ouvrirNote").

#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "Core/Modeles/NotesBlocs/SousPages.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

class API;
class OuvreurDeFichierJoint;
class Rouet;

// Le nom de la notification qui ouvre une note (objet : son id).
inline const QString quorelOuvrirNote = QStringLiteral("quorel.ouvrirNote");

class CarteDeBloc : public BoutonBase {
    Q_OBJECT
public:
    CarteDeBloc(Picto picto, QString titre, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    const QString& titre() const { return titre_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    QString titre_;
};

// Une sous-page : son icône (ou le document), son titre souligné, ou
// « Page introuvable » atténué ; sur `carte` tant que la rangée a le curseur.
class CarteDeSousPage final : public CarteDeBloc {
    Q_OBJECT
public:
    CarteDeSousPage(BlocNote bloc, std::optional<QList<PageDeNote>> pages, Liaison<bool>* focus,
                    bool peutPrendreLeCurseur, QWidget* parent = nullptr);
    const SousPages::Carte& etat() const { return carte_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SousPages::Carte carte_;
    QPointer<Liaison<bool>> focus_;
};

// Une colonne : la carte cliquable (vignette, rouet pendant le téléchargement
// de son fichier, nom sur deux lignes au plus, sous-titre), puis la mention du
// fichier. `api` absent : le client du programme.
class CarteDeFichierJoint final : public QWidget {
    Q_OBJECT
public:
    static inline const QString nomParDefaut = QStringLiteral("Fichier");
    static inline const QString aide = QStringLiteral("Ouvre un aperçu du fichier");

    CarteDeFichierJoint(BlocNote bloc, std::optional<FichierJoint> info, Liaison<bool>* focus,
                        bool peutPrendreLeCurseur, API* api = nullptr, QWidget* parent = nullptr);
    // Le nom écrit dans la note, sinon celui du fichier, sinon « Fichier ».
    static QString nomDe(const BlocNote& bloc, const std::optional<FichierJoint>& info);
    // La légende du bloc, sinon le libellé du fichier.
    static QString sousTitreDe(const BlocNote& bloc, const std::optional<FichierJoint>& info);
    const QString& nom() const { return nom_; }
    const QString& sousTitre() const { return sousTitre_; }
    // Cet ouvreur télécharge le fichier de ce bloc.
    bool attend() const;
    OuvreurDeFichierJoint* ouvreur() const { return ouvreur_; }
    QAbstractButton* bouton() const { return bouton_; }

    // Ce qui montre l'aperçu d'un ouvreur sur sa vue (la fenêtre des fichiers
    // joints), posé par le module des notes ; sans lui, une carte ne télécharge rien.
    using PoseDApercu = std::function<void(OuvreurDeFichierJoint* ouvreur, QWidget* vue)>;
    static void definirApercu(PoseDApercu pose);

private:
    void suivreLOuvreur();
    BlocNote bloc_;
    QString nom_;
    QString sousTitre_;
    QPointer<API> api_;
    OuvreurDeFichierJoint* ouvreur_;
    QAbstractButton* bouton_;
    Rouet* rouet_;
};
