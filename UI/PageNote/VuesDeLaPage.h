#pragma once
// Les petites vues de la page d'une note : le bouton à pictogramme, la barre
// de la recherche dans la note, le panneau de la synthèse (en lecture), et
// les boutons du partage et des commentaires de la barre.

#include "Core/Apparence/Picto.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"
#include "UI/Editeur/EditeurNoteWeb.h"
#include "UI/Synthese/ContexteSynthese.h"

#include <QtCore/QMap>

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class API;
class BailNote;
namespace Plateforme {
class VueWeb;
}
class GesteSynthese;
class OptionsDeSynthese;
class PanneauSyntheseModele;
class CommentairesDeNoteModele;
class TransportCollab;
class PageNoteModele;
class QLabel;
class QLineEdit;
class VueMarkdown;

// Un pictogramme cliquable, sans fond (le fond léger au survol).
class BoutonPicto final : public QAbstractButton {
    Q_OBJECT
public:
    BoutonPicto(Picto picto, double taille, QString libelle, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    Picto picto() const { return picto_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    Picto picto_;
    double taille_;
    bool survole_ = false;
};

// La recherche dans la note : loupe, champ, compteur, précédent et suivant,
// filet, fermer. Elle lit et écrit l'état de la page.
class Animateur;

class BarreDeRechercheDeNote final : public QWidget {
    Q_OBJECT
public:
    static inline const QString invite = QStringLiteral("Rechercher dans la note");

    BarreDeRechercheDeNote(PageNoteModele* modele, QWidget* parent = nullptr);
    // Relit l'état de la page (texte, compteur, flèches).
    void suivre();
    QLineEdit* champ() const { return champ_; }
    QLabel* compteur() const { return compteur_; }
    BoutonPicto* precedent() const { return precedent_; }
    BoutonPicto* suivant() const { return suivant_; }
    BoutonPicto* fermer() const { return fermer_; }
    // Vient et part en fondu de 0,2 s ; d'un coup sous le mouvement réduit ou hors écran.
    static constexpr int dureeDuFondu = 200;
    void montrer(bool montre);
    bool enFondu() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QPointer<PageNoteModele> modele_;
    Animateur* fondu_;
    bool montree_ = false;
    QLineEdit* champ_;
    QLabel* compteur_;
    BoutonPicto* precedent_;
    BoutonPicto* suivant_;
    BoutonPicto* fermer_;
};

// Le panneau de la synthèse d'une note : la barre (régénérer, options et ce
// qu'elles disent), l'erreur d'une rédaction, qui la modifie ailleurs, le
// texte (l'éditeur web de la note quand l'hôte le donne, sinon le texte rendu)
// et sa provenance, ou la phrase du vide. Son état est celui de son modèle.
class PanneauSynthese final : public QWidget {
    Q_OBJECT
public:
    static inline const QString enRedaction = QStringLiteral("Rédaction de la synthèse…");
    // La clé sous laquelle le transport publie qui tient la synthèse.
    static inline const QString cleDeLaSynthese = QStringLiteral("@synthese");
    static constexpr int hauteurAvantMesure = 160;
    static inline const QString libelleDuChargement = QStringLiteral("Chargement de la synthèse");
    // Le squelette du chargement : au plus 768 points de large, 22 de côté, 16 au-dessus.
    static constexpr int largeurDuFantome = 768;

    // Qui tient la synthèse ailleurs : son libellé, et la personne quand on la connaît.
    struct Reservation {
        QString ailleurs;
        std::optional<PersonneDeNote> par;
        bool operator==(const Reservation&) const = default;
    };
    // Seul un bail collaboratif publie une réservation.
    static std::optional<Reservation> reservationDe(bool collaboratif, const QMap<QString, QString>& reservations,
                                                    const QMap<QString, PersonneDeNote>& personnes);
    // « … en cours de modification par X. » avec une personne, « … sur X. » sans.
    static QString texteDeReservation(const Reservation& r);

    explicit PanneauSynthese(QWidget* parent = nullptr);
    ~PanneauSynthese() override;
    // Les services de l'hôte : le client, le bail, la demande, le démarrage
    // (les modèles), l'éditeur web (absent : le texte rendu, en lecture) et le
    // rappel qui remplace la note de l'hôte.
    struct Branchement {
        API* api = nullptr;
        BailNote* bail = nullptr;
        GesteSynthese* geste = nullptr;
        ContexteSynthese contexte;
        EditeurNoteWeb* web = nullptr;
        QUrl base;
        QString theme;
        std::function<void(NoteDetail)> surNote;
        // Sans `web` : une page de la réserve du programme, prise au premier texte montré.
        bool depuisLaReserve = false;
        // La forme de la page qui défile : les rangées hors de l'éditeur aux marges de la page.
        bool compact = false;
        // La page défile : l'éditeur prend la hauteur que sa page dit ; sinon il remplit le panneau.
        bool defileParLaPage = false;
    };
    void brancher(Branchement b);
    // Le démarrage (les modèles et leurs noms) que l'hôte de la page connaît.
    void poserDemarrage(std::function<std::optional<Boot>()> boot);
    void poserNote(const NoteDetail& note);
    void poserReservation(std::optional<Reservation> reservation);
    // Suit les réservations que publie le transport, sous le bail donné.
    void suivreLaReservation(BailNote* bail, TransportCollab* transport);
    const QString& texte() const { return texte_; }
    const std::optional<Reservation>& reservation() const { return reservation_; }
    // La rangée de la réservation (pastille et texte), montrée avec un texte servi.
    QWidget* rangeeDeReservation() const { return rangeeReservation_; }
    PanneauSyntheseModele* modele() const { return modele_; }
    QAbstractButton* regenerer() const { return regenerer_; }
    QAbstractButton* boutonOptions() const { return options_; }
    QLabel* phraseDuVide() const { return vide_; }
    QLabel* mention() const { return mention_; }
    // L'éditeur : la vue de la page, sous le squelette tant qu'elle n'est ni prête ni en échec.
    QWidget* editeur() const { return editeur_; }
    QWidget* vueDeLaPage() const { return vueWeb_; }
    QWidget* squelette() const { return fantome_; }
    OptionsDeSynthese* options() const { return volet_; }

    // La ligne des options, entière ; à l'étroit, elle se montre coupée d'un « … ».
    const QString& ligneDesOptions() const { return ligneComplete_; }
    QLabel* ligneOptions() const { return ligneOptions_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void eliderLaLigne();
    void majReservation();
    void maj();
    void poserDansLEditeur();
    void installerLEditeur(EditeurNoteWeb* web);
    void prendreLEditeur();
    void poserLesBoutons(bool compact);
    void majSquelette();
    void majHauteurDeLEditeur();
    EntreesEditeurNoteWeb entreesWeb() const;
    PanneauSyntheseModele* modele_ = nullptr;
    Branchement b_;
    QPointer<EditeurNoteWeb> web_;
    Plateforme::VueWeb* vuePrise_ = nullptr;
    EditeurNoteWeb* pontPris_ = nullptr;
    QWidget* haut_;
    QWidget* bas_;
    QWidget* barre_;
    BoutonDiscret* regenerer_ = nullptr;
    BoutonRond* options_ = nullptr;
    QLabel* ligneOptions_;
    QString ligneComplete_;
    QLabel* bloquee_;
    QLabel* erreur_;
    VueMarkdown* vue_;
    QWidget* editeur_ = nullptr;
    QWidget* vueWeb_ = nullptr;
    QWidget* fantome_ = nullptr;
    bool pagePrete_ = false;
    bool pageEnEchec_ = false;
    std::optional<bool> boutonsCompacts_;
    QLabel* attente_;
    QLabel* mention_;
    QLabel* vide_;
    QWidget* rangeeReservation_;
    QString texte_;
    std::optional<Reservation> reservation_;
    Liaison<bool> optionsOuvertes_{false};
    Liaison<bool> confirmation_{false};
    OptionsDeSynthese* volet_ = nullptr;
    double hauteurWeb_ = 0;
};

// Le bouton du partage de la barre.
class BoutonPartager final : public QWidget {
    Q_OBJECT
public:
    static inline const QString libelle = QStringLiteral("Partager");
    explicit BoutonPartager(std::function<void()> action, QWidget* parent = nullptr);
    QAbstractButton* bouton() const { return bouton_; }

private:
    QAbstractButton* bouton_;
};

// Le bouton des commentaires de la barre : une capsule, le pictogramme des
// discussions et le nombre de fils ouverts, un point au coin tant qu'il y a
// des non-lus ; il suit le modèle.
class BoutonCommentaires final : public BoutonBase {
    Q_OBJECT
public:
    BoutonCommentaires(CommentairesDeNoteModele* commentaires, std::function<void()> action, QWidget* parent = nullptr);
    // Le titre servi (sinon « Commentaires »), puis « , 3 ouverts » et « , 1 non lu ».
    static QString libelleDe(const QString& titre, qint64 ouverts, qint64 nonLus);
    QAbstractButton* bouton() { return this; }
    // Le nombre montré (vide sans fil ouvert) et le point des non-lus.
    QString compteMontre() const;
    bool pointDesNonLus() const;
    // La capsule (28 points de haut) dans le bouton, qui garde un point au-dessus et à droite pour le point.
    QRectF capsule() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void suivre();
    QPointer<CommentairesDeNoteModele> commentaires_;
    QString libelle_;
};
