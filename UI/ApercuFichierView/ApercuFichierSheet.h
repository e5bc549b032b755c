#pragma once
// La feuille d'aperçu d'un fichier produit par l'assistant : l'aperçu que le
// service prépare (tableau, Markdown, texte, HTML, SVG, diapositives ou
// refus), puis le téléchargement du fichier tel quel ou en PDF, remis par la
// boîte d'enregistrement du bureau.
//
// Le HTML et le SVG se montrent dans une vue web que pose le module des
// pages (chargé après la première image) : tant qu'il n'est pas là, une
// courte ligne en tient lieu.

#include "Core/Chargement.h"
#include "Core/Modeles/Models/GeneratedFile.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

// Le téléchargement d'un document produit (ou de son PDF) pour la session :
// il lui appartient et survit à qui l'a lancé ; l'échec se dit par un toast.
// Rend le chemin local, ou rien.
namespace TelechargementDeFichier {
QCoro::Task<std::optional<QString>> telecharger(QPointer<Session> session, GeneratedFile fichier, bool pdf);
}  // namespace TelechargementDeFichier

class ApercuFichierSheet final : public FeuilleQuorel {
    Q_OBJECT
public:
    // Une vue web sur un texte HTML complet.
    using FabriqueHTML = std::function<QWidget*(const QString& code, QWidget* parent)>;
    static void definirFabriqueHTML(FabriqueHTML fabrique);
    static const FabriqueHTML& fabriqueHTML();

    static inline const QString texteTronque =
        QStringLiteral("Aperçu tronqué : le fichier est plus long. Le téléchargement, lui, est complet.");
    static inline const QString sansVueHTML =
        QStringLiteral("L'aperçu de cette page n'est pas encore prêt. Téléchargez le fichier pour l'ouvrir.");
    static constexpr int hauteurHTML = 420;
    static constexpr int hauteurSVG = 320;

    ApercuFichierSheet(Session& session, GeneratedFile fichier, QWidget* parent = nullptr);

    QCoro::Task<> charger();
    void telecharger();
    void telechargerPdf();
    // Le contenu d'un aperçu ; le nom du cadre (`contenu()`) reste au cadre.
    static QWidget* contenuDe(const Apercu& apercu);
    // La page qui porte une image SVG, centrée, sans marge.
    static QString pageSVG(const QString& code);
    static QString sousTitre(const QString& format);

    const GeneratedFile& fichier() const { return fichier_; }
    const Chargement<Apercu>& etat() const { return etat_; }
    bool telechargement() const { return telechargement_; }
    bool pdfEnCours() const { return pdfEnCours_; }
    Liaison<std::optional<QString>>& fichierLocal() { return fichierLocal_; }
    ChargeDe<Apercu>* charge() const { return charge_; }

signals:
    void etatChange();
    void telechargementChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    static QCoro::Task<> telechargerEnFond(QPointer<ApercuFichierSheet> ici, QPointer<Session> session,
                                           GeneratedFile fichier, bool pdf);
    void definirTelechargement(bool enCours, bool pdf);
    void finirTelechargement(std::optional<QString> chemin);

    QPointer<Session> session_;
    GeneratedFile fichier_;
    Chargement<Apercu> etat_ = Chargement<Apercu>::enCours();
    bool telechargement_ = false;
    bool pdfEnCours_ = false;
    Liaison<std::optional<QString>> fichierLocal_;
    ChargeDe<Apercu>* charge_;
};
