#pragma once
// L'écran « Rechercher » : un champ, puis les réponses du moteur de la
// recherche globale en sections servies (discussions, notes, documents,
// fichiers). Chaque écran part d'un champ vide et d'un moteur neuf ; rien
// n'est cherché à l'ouverture. Une rangée ouvre sa conversation, sa note,
// l'aperçu de son document ou la feuille de son fichier. La commande
// « Rechercher… » rend le focus au champ d'un écran déjà montré.

#include "Core/Modeles/Models/GeneratedFile.h"
#include "Core/Modeles/Recherche/RechercheGlobale.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/ColonneDeRangees.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Carte;
class ChampRecherche;
class EcranRacineFlottant;
class FeuilleLiee;
class MoteurRechercheGlobale;
class PileRacine;
class QSpacerItem;
class QVBoxLayout;
class Session;
class Texte;

// Une rangée de résultat : un seul bouton, un seul élément d'accessibilité.
class LigneRechercheGlobale final : public BoutonBase {
    Q_OBJECT
public:
    // Sous une autre rangée de sa carte, elle peint le séparateur qui l'en sépare,
    // dans le point qu'elle prend de plus en haut.
    LigneRechercheGlobale(GenreSection genre, const ResultatRechercheGlobale& resultat, const QDateTime& maintenant,
                          std::function<void()> ouvrir, bool sousUneAutre = false, QWidget* parent = nullptr);
    static Picto pictoDe(GenreSection genre);
    // Le texte de l'extrait et ses plages fortes (en UTF-16).
    static std::pair<QString, QList<std::pair<qsizetype, qsizetype>>> extrait(const QList<SegmentRecherche>& segments);
    const QString& cle() const { return cle_; }
    bool sousUneAutre() const { return sousUneAutre_; }
    Texte* date() const { return date_; }
    Texte* detail() const { return detail_; }
    Texte* extrait() const { return extrait_; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static constexpr int kTaillePicto = 16;
    QString cle_;
    bool sousUneAutre_;
    Picto picto_;
    QSpacerItem* placeDuPicto_ = nullptr;
    Texte* date_ = nullptr;
    Texte* detail_ = nullptr;
    Texte* extrait_ = nullptr;
};

class RechercheGlobaleView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString aide = QStringLiteral("Dans vos discussions, vos notes, vos documents et vos fichiers.");
    static inline const QString invite = QStringLiteral("Discussions, notes, documents, fichiers");
    static inline const QString texteDAide = QStringLiteral(
        "Tapez au moins deux caractères. Les titres s'affichent pendant la frappe, le contenu après une courte pause.");
    static inline const QString avanceeParDefaut = QStringLiteral("Recherche avancée dans les documents");
    static inline const QString enCours = QStringLiteral("Recherche dans le contenu…");
    static inline const QString plus = QStringLiteral("Et d'autres résultats : précisez la recherche.");

    explicit RechercheGlobaleView(Session& session, QWidget* parent = nullptr);
    ~RechercheGlobaleView() override;

    MoteurRechercheGlobale& moteur() const { return *moteur_; }
    ChampRecherche* champ() const { return champ_; }
    EcranRacineFlottant* ecran() const { return ecran_; }
    // Ce qui est sous le champ, refait à chaque changement du moteur ou de la question.
    QWidget* contenu() const { return contenu_; }
    const QList<QPointer<LigneRechercheGlobale>>& lignes() const { return lignes_; }
    // L'écran poussé d'ici (conversation, aperçu, recherche de documents), tant qu'il est là.
    QWidget* pousse() const { return pousse_; }
    // La feuille du fichier ouvert, tant qu'elle est là.
    FeuilleLiee* feuilleDuFichier() const { return feuille_; }
    const std::optional<GeneratedFile>& fichier() const { return fichier_.valeur(); }
    int tirageDeFocus() const { return tirage_; }
    // L'aperçu poussé a ouvert une discussion.
    bool filDepuisApercu() const { return filDepuisApercu_; }

    void ouvrir(const ResultatRechercheGlobale& resultat);
    // L'écran d'une nouvelle discussion que la recherche ouvre, son texte de
    // départ posé dans le composeur.
    static QWidget* nouvelleDiscussion(Session& session, const QString& texteDeDepart);
    void ouvrirAvancee();

private:
    void refaire();
    // Le clavier à la rangée de cette clé, posée s'il le faut ; au champ quand elle est partie.
    void rendreLeClavier(const QString& cle);
    QWidget* resultats(const VueRechercheGlobale& vue);
    // Pose jusqu'à `combien` rangées en attente, puis la suite à l'image d'après.
    void poserDesRangees(int combien);
    // Les rangées que la fenêtre peut montrer sous le haut du contenu, au plus kRangeesDuPremierEcran.
    int rangeesDuPremierEcran() const;
    QWidget* boutonAvancee(const QString& titre);
    QWidget* indicateur();
    void pousser(QWidget* ecran, bool dansLaColonne, bool fil);
    void signalerLeFil();

    Session& session_;
    MoteurRechercheGlobale* moteur_;
    QString question_;
    int tirage_ = 0;
    bool filDepuisApercu_ = false;
    bool filPousse_ = false;
    ChampRecherche* champ_;
    EcranRacineFlottant* ecran_;
    PileRacine* pile_;
    QVBoxLayout* colonne_;
    QWidget* contenu_ = nullptr;
    QList<QPointer<LigneRechercheGlobale>> lignes_;
    // Les rangées servies pas encore posées, dans l'ordre, sous leur carte.
    struct RangeeAVenir {
        QPointer<Carte> carte;
        GenreSection genre;
        ResultatRechercheGlobale resultat;
    };
    static constexpr int kRangeesDuPremierEcran = 24;
    static constexpr int kHauteurIndicateur = 18;
    static constexpr int kRangeesParLot = 40;
    static constexpr int kImageMs = 16;
    QList<RangeeAVenir> rangeesAVenir_;
    int tirageDesRangees_ = 0;
    QDateTime maintenantDesRangees_;
    PassageDesAncetres passage_;
    QPointer<QWidget> pousse_;
    Liaison<std::optional<GeneratedFile>> fichier_{std::nullopt};
    FeuilleLiee* feuille_ = nullptr;
};
