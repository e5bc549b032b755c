#pragma once
// L'écran « Rechercher un document » : le champ et le bouton des facettes,
// les puces des valeurs choisies, la pastille de la profondeur, puis les
// derniers documents ou les passages trouvés, chacun une carte qui pousse
// l'aperçu de son document, et la carte de sobriété avec « Poser quand même
// la question ». Il dessine un `RechercheDocumentsModele` ; chaque visite
// part de zéro.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Recherche/RechercheDocumentsModele.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Composants/Boutons.h"
#include <QtWidgets/QWidget>

#include <functional>

class BoutonRond;
class ChampRecherche;
class EcranRacineFlottant;
class FeuilleLiee;
class Lien;
class PastilleDeBarre;
class PileRacine;
class QHBoxLayout;
class QScrollArea;
class Session;
template <typename V>
class ChargeDe;

class RechercheView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString invite = QStringLiteral("Une question, ou un titre de document");
    static inline const QString sobriete = QStringLiteral(
        "Une recherche suffit souvent : lancer un modèle pour deux lignes déjà trouvées coûte du carbone pour rien.");
    static inline const QString poserQuandMeme = QStringLiteral("Poser quand même la question");
    static inline const QString aideProfondeur = QStringLiteral(
        "Chercher plus loin prend un peu plus de temps. Seule une question facture un embedding ; parcourir des titres "
        "est gratuit.");

    // `discussion` : l'écran d'une nouvelle discussion, son texte de départ donné.
    using Discussion = std::function<QWidget*(const QString& texteDeDepart)>;
    RechercheView(Session& session, Discussion discussion, QWidget* parent = nullptr);
    ~RechercheView() override;

    RechercheDocumentsModele& modele() const { return *modele_; }
    ChampRecherche* champ() const { return champ_; }
    BoutonRond* boutonFiltres() const { return boutonFiltres_; }
    PastilleDeBarre* pastille() const { return pastille_; }
    EcranRacineFlottant* ecran() const { return ecran_; }
    ChargeDe<ResultatsRecherche>* charge() const { return charge_; }
    // La rangée des puces ; cachée sans valeur choisie.
    QWidget* puces() const { return puces_; }
    FeuilleLiee* feuilleDesFiltres() const { return feuille_; }
    QWidget* pousse() const { return pousse_; }
    // Le libellé du bouton des facettes ; la ligne de la pastille.
    static QString libelleFiltres(qsizetype choisis);
    static QString libelleProfondeur(int profondeur);
    static ElementsMenu choixDeProfondeur(int profondeur, std::function<void(int)> choisir);

    void ouvrirFiltres() { panneau_.definir(true); }
    void ouvrir(const DocumentTrouve& trouve);
    void poserLaQuestion();

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* resultats(const ResultatsRecherche& r);
    QWidget* carteSobriete();
    void refaireFiltres();
    void refairePastille();
    void pousser(QWidget* ecran);
    void signalerLeFil();

    Session& session_;
    Discussion discussion_;
    RechercheDocumentsModele* modele_;
    ChampRecherche* champ_;
    QPointer<BoutonRond> boutonFiltres_;
    QWidget* porteFiltres_;
    QPointer<QWidget> badge_;
    QWidget* puces_;
    QHBoxLayout* rangeeDesPuces_;
    QWidget* porteActions_;
    QPointer<PastilleDeBarre> pastille_;
    ChargeDe<ResultatsRecherche>* charge_;
    EcranRacineFlottant* ecran_;
    PileRacine* pile_;
    Liaison<bool> panneau_{false};
    FeuilleLiee* feuille_;
    QPointer<QWidget> pousse_;
    bool filPousse_ = false;
    bool filDepuisApercu_ = false;
};
