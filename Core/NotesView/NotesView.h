#pragma once
// L'état de l'écran des notes : la liste lue page par page dans l'arbre des
// notes, le dossier choisi, les dossiers ouverts, les relectures après chaque
// changement. Tout se passe sur le fil principal ; les attentes passent par
// l'horloge du programme.

#include "Core/Chargement.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/RequeteDeRelecture.h"
#include "Core/Modeles/Notes/VueDeColonne.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/NotesView/ArbreDesDossiers.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

// Une rangée de la colonne des dossiers.
struct RangeeDeDossiers {
    enum class Genre { toutes, fantome, dossier, aucun };
    Genre genre = Genre::toutes;
    int fantome = 0;  // le rang d'une rangée d'attente (0 à 2)
    DossierListe dossier;
    bool actif = false;
    bool replie = true;
    bool aDesEnfants = false;
    std::optional<qint64> compte;
    // "d-" et l'id pour un dossier ; "toutes", "fantome-N", "aucun" sinon.
    QString identite() const;
    // Le nom lu par les aides techniques : "Toutes les notes, 12345 notes".
    QString nomAccessible() const;
    bool operator==(const RangeeDeDossiers&) const = default;
};

class NotesView final : public QObject {
    Q_OBJECT
public:
    // Les bornes de la largeur de la colonne des notes, et les clés des réglages.
    static constexpr double largeurMin = 288;
    static constexpr double largeurMax = 640;
    static inline const QString cleLargeur = QStringLiteral("quorel.notes.largeur");
    static inline const QString cleDossiersMasques = QStringLiteral("quorel.notes.dossiersMasques");
    // Une lecture entière couvre au moins une page ; aucune requête n'en demande plus.
    static constexpr qint64 pageDeLecture = 60;
    static constexpr qint64 maxParRequete = 200;

    // Lit les deux réglages ; ne demande rien au service.
    explicit NotesView(API* api, QObject* parent = nullptr);

    // La largeur lue : bornée quand elle est positive, 288 sinon.
    static double largeurLue(std::optional<double> stockee);

    const Chargement<VueNotes>& etat() const { return etat_; }
    const std::optional<QString>& dossierChoisi() const { return dossierChoisi_; }
    const std::optional<FiltreDeNotes>& filtrePropriete() const { return filtrePropriete_; }
    void poserFiltrePropriete(std::optional<FiltreDeNotes> f) { filtrePropriete_ = std::move(f); }
    const QString& filtre() const { return filtre_; }
    void poserFiltre(QString f) { filtre_ = std::move(f); }
    bool rechercheOuverte() const { return rechercheOuverte_; }
    void poserRechercheOuverte(bool o) { rechercheOuverte_ = o; }
    bool listeEnCours() const { return listeEnCours_; }
    bool suiteEnCours() const { return suiteEnCours_; }
    int numeroDeLecture() const { return numeroDeLecture_; }
    const std::optional<ComptesDeNotes>& comptes() const { return comptes_; }
    const QSet<QString>& supprimees() const { return supprimees_; }
    const QList<ResumeNote>& correspondancesServeur() const { return correspondancesServeur_; }
    double largeurColonne() const { return largeurColonne_; }
    bool dossiersMasques() const { return dossiersMasques_; }
    // La note montrée dans la colonne de la note ; absente : aucune.
    const std::optional<NoteDetail>& ouverte() const { return ouverte_; }

    // ---- L'arbre des dossiers ----
    const QSet<QString>& ouverts() const { return ouverts_; }
    // Les dossiers servis de la page montrée ; aucun avant la première page.
    QList<DossierListe> dossiers() const;
    QList<LigneNotes> lignes() const { return lignesParDossier(dossiers(), ouverts_); }
    // Les dossiers qui ont des sous-dossiers.
    QSet<QString> parents() const { return parentsServis(dossiers()); }
    void basculer(const QString& dossier);
    void ouvrirLesAncetres(const QString& dossier, const QList<DossierListe>& dossiers);
    // Choisit le dossier, ouvre ses ancêtres (maintenant ou dès qu'une page le
    // sert) et demande à la colonne de défiler vers lui.
    void montrerLeDossier(const QString& dossier);
    const std::optional<QString>& ancetresAOuvrir() const { return ancetresAOuvrir_; }
    const std::optional<QString>& dossierADefiler() const { return dossierADefiler_; }
    void dossierDefile() { dossierADefiler_.reset(); }

    // La colonne des dossiers : « Toutes les notes », puis trois rangées
    // d'attente avant la page, ou les dossiers (l'arbre, ou à plat sous une
    // recherche de dossiers), et « Aucun dossier à ce nom. » quand elle ne trouve rien.
    QList<RangeeDeDossiers> rangeesDeDossiers() const;
    const QString& filtreDossiers() const { return filtreDossiers_; }
    void poserFiltreDossiers(QString f);

    // ---- La liste ----
    // Lit toute la liste, ou rejoint la lecture en vol ; rend la main quand
    // elle est finie (avec la lecture de plus demandée entre-temps).
    QCoro::Task<> charger();
    QCoro::Task<> chargerLaSuite();
    void choisirDossier(std::optional<QString> dossier, bool relire);
    void viderLaListe();
    void retenirLesComptes(const VueNotes& page);
    void verifierLeDossierChoisi();
    VueDeColonne colonne() const;
    // Change la page montrée tout de suite, puis relit ; rien sans page.
    void deduire(const std::function<void(VueNotes&)>& changement);
    // Une note que le service n'a plus : hors de tout ce que la liste montre.
    void enterrer(const QString& id);
    // Une note supprimée : le reste du programme l'apprend.
    void oublier(const QString& id);

signals:
    // L'état a changé : les vues se refont.
    void change();
    // La lecture en vol (et celle de plus demandée entre-temps) est finie.
    void relectureFinie();

private:
    QCoro::Task<> relireTant();
    QCoro::Task<> lireLaListe();
    QCoro::Task<VueNotes> relire(QList<RequeteDeRelecture> plan, std::optional<FiltreDeNotes> filtre,
                                 std::optional<QString> dossier);
    bool memeListeQue(const VueNotes& page, const std::optional<FiltreDeNotes>& filtre,
                      const std::optional<QString>& dossier) const;

    API* api_;
    Chargement<VueNotes> etat_ = Chargement<VueNotes>::enCours();
    QString filtre_;
    std::optional<FiltreDeNotes> filtrePropriete_;
    QList<ResumeNote> correspondancesServeur_;
    QString qServeurRecherchee_;
    bool rechercheServeurComplete_ = false;
    QSet<QString> supprimees_;
    int numeroDeLecture_ = 0;
    bool relectureEnVol_ = false;
    bool relectureARefaire_ = false;
    double largeurColonne_ = largeurMin;
    bool dossiersMasques_ = false;
    std::optional<QString> dossierChoisi_;
    bool listeEnCours_ = false;
    std::optional<ComptesDeNotes> comptes_;
    bool rechercheOuverte_ = false;
    QString filtreDossiers_;
    std::optional<QString> ancetresAOuvrir_;
    std::optional<QString> dossierADefiler_;
    QSet<QString> ouverts_;
    bool suiteEnCours_ = false;
    std::optional<NoteDetail> ouverte_;
};
