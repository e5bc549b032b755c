// Le programme quorel. Lancé avec une adresse "quorel:" ou "quorel-partage:",
// il la remet à l'instance en marche et s'arrête ; avec --partager, il dépose
// un partage et prévient l'instance en marche ; lancé une seconde fois, il
// demande à l'instance en marche de se rouvrir.

#include "MesureDuDemarrage.h"
#include "PlateformeLinux.h"

#include "Core/Apparence/Toasts.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/QuiParle/AccordQuiParle.h"
#include "Core/Surveillance/Surveillance.h"
#include "Plateforme/Apparence/PolicesDuSysteme.h"
#include "Plateforme/Bureau/RelaisDeReouverture.h"
#include "Plateforme/Calendriers/MagasinDAgenda.h"
#include "Plateforme/DossiersPersonnels.h"
#include "Plateforme/EtapesDuDemarrage.h"
#include "Plateforme/Fichiers/BoitesDuBureau.h"
#include "Plateforme/Identite.h"
#include "Plateforme/RelaisAdresses.h"
#include "Plateforme/StockageCookies.h"
#include "UI/Application/Entree.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Application/ModuleDuProgramme.h"
#include "UI/Application/PremiereImage.h"
#include "UI/Application/QuorelApp.h"
#include "UI/Composants/BoutonAccessible.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/ZoneDefilanteAccessible.h"
#include "UI/Sonde/SondeDeMiseEnPage.h"
#include "UI/StyleDuProgramme.h"
#include "UI/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>

#include <QtGui/QIcon>

#include <QtWidgets/QApplication>

namespace {

void nommer() {
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUOREL_VERSION_PROGRAMME));
}

QStringList arguments(int argc, char** argv) {
    QStringList liste;
    for (int i = 0; i < argc; ++i)
        liste.append(QString::fromLocal8Bit(argv[i]));
    return liste;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Construit sous AddressSanitizer : les modules portent des copies, inertes,
// des objets du programme (seules celles d'une autre taille sont signalées), et
// le moteur des pages web libère certains objets sous un autre type que celui
// de leur allocation.
extern "C" const char* __asan_default_options() {
    return "detect_odr_violation=1:new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv) {
    Plateforme::EtapesDuDemarrage::noter("main");
    const Entree::Demande demande = Entree::lire(arguments(argc, argv));
    // L'aide, la version et une option inconnue se répondent sans écran ni instance.
    switch (demande.genre) {
        case Entree::Demande::Genre::aide:
            QTextStream(stdout) << Entree::aide();
            return 0;
        case Entree::Demande::Genre::version:
            nommer();
            QTextStream(stdout) << Entree::version();
            return 0;
        case Entree::Demande::Genre::refus:
            QTextStream(stderr) << Entree::refus(demande.option);
            return Entree::codeDeRefus;
        default:
            break;
    }
    // Ce qu'une version précédente rangeait ailleurs rejoint sa place avant toute lecture.
    Plateforme::rangerLesDossiersDesVersionsPrecedentes();
    // Relayer une adresse ou déposer un partage se passe d'écran.
    if (demande.genre == Entree::Demande::Genre::relayer) {
        QCoreApplication relais(argc, argv);
        nommer();
        if (Plateforme::RelaisAdresses::transmettre(demande.adresse))
            return 0;
        // Un partage sans instance pour le relever : l'application se lance et le
        // relève, ou, sans écran, il attend le prochain lancement.
        if (!Entree::lancerSansRelais(demande.adresse)) {
            QTextStream(stderr) << Entree::adresseSansInstance(demande.adresse);
            return 1;
        }
        if (!Entree::sePeutLancer())
            return 0;
    }
    if (demande.genre == Entree::Demande::Genre::partager) {
        QCoreApplication partage(argc, argv);
        nommer();
        if (const auto code = Entree::partager(demande.fichiers))
            return *code;
    }

    // Sur la sortie d'erreur, ce qu'un utilisateur a à lire : avertissements et
    // erreurs ; QT_LOGGING_RULES rend le détail.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // Le moteur web ne tend son arbre d'accessibilité aux aides techniques
    // (un lecteur d'écran lit le corps d'une note) que si on le lui demande ;
    // il ne le bâtit que quand une aide est là.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // Les cookies de la session se lisent pendant que Qt s'installe.
    Plateforme::StockageCookiesSecrets::prelire();
    // Les polices du système aussi.
    Plateforme::PolicesDuSysteme::preparerAColte();
    Plateforme::ArgumentsDesBoites argumentsDeQt(argc, argv);
    QApplication app(argumentsDeQt.argc(), argumentsDeQt.argv());
    Plateforme::EtapesDuDemarrage::noter("qapplication");
    Plateforme::PolicesDuSysteme::recenserAColte();
    Marque::enregistrerPolicesACote();
    // Avant toute fenêtre : le style que Qt aurait pris, sans greffons d'images chargés pour la barre des menus.
    QApplication::setStyle(new StyleDuProgramme);
    nommer();
    // Les fenêtres se rattachent à l'entrée du bureau, et portent son icône.
    QGuiApplication::setDesktopFileName(Plateforme::identifiantDeLApplication);
    // L'icône embarquée, la même que celle installée : pas de recherche dans les
    // thèmes d'icônes au démarrage.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorel/icones/fr.quorel.assistant.svg")));
    Plateforme::traduireLesBoitesDeQt(app);
    PlateformeLinux plateforme;
    Plateforme::EtapesDuDemarrage::noter("plateforme");
    if (!plateforme.seule()) {
        // L'instance en marche se rouvre, avec le jeton d'activation de ce lancement.
        if (Plateforme::RelaisDeReouverture::transmettre(Plateforme::RelaisDeReouverture::jetonDuLancement()))
            return 0;
        QTextStream(stderr) << "Quorel est déjà ouvert.\n";
        return 0;
    }
    // Des réglages illisibles sont remis avant toute lecture ; l'utilisateur
    // l'apprend une fois la fenêtre là.
    const std::optional<QString> reglagesRemis = Defauts::standard().verifier();
    const std::optional<QString> partagesMisDeCote = BoitePartage::verifier();
    // L'écran de la session précédente est copié avant que rien ne l'écrase.
    MemoireDEcran::preparer(Defauts::standard());
    Surveillance::demarrer();
    SondeDeMiseEnPage::armer();
    // Avant toute fenêtre : la face des titres, et l'aspect automatique, les
    // animations et la taille du texte qui suivent le bureau ; les zones
    // défilantes qu'un lecteur d'écran parcourt sans faire planter le programme ;
    // les boutons qu'il bascule comme d'un clic.
    Theme::preparerLeDemarrage(plateforme.schema());
    ZonesDefilantesAccessibles::installer();
    BoutonsAccessibles::installer();
    if (RelanceSilencieuse::consommer(Defauts::standard())) {
        RelanceAuCalme::masqueeParLaRelance = true;
        RelanceAuCalme::fenetreAFermer = true;
    }

    // L'enregistreur, la veille des réunions et la couche audio, puis la page
    // des notes et son éditeur web se chargent et se branchent après la
    // première image : rien de tout cela ne retarde la fenêtre.
    ModuleDuProgramme reunions(ModuleDuProgramme::reunions);
    ModuleDuProgramme notes(ModuleDuProgramme::notes);
    // Les calendriers du bureau aussi : la première lecture de la barre des
    // menus ne fait que le demander.
    auto* calendriers = dynamic_cast<Plateforme::MagasinDAgendaDuModule*>(&Plateforme::MagasinDAgenda::courant());
    if (calendriers)
        calendriers->retenir();
    QuorelApp* programme = nullptr;
    auto options = plateforme.optionsDeLApplication();
    // Les cookies gardés se lisent à côté pendant que la principale se bâtit ;
    // la session les prend en démarrant.
    options.avantLaSession = [&plateforme] { plateforme.brancherLesCookies(); };
    options.apresLaPremiereImage = [&plateforme, &reunions, &notes, &programme, calendriers, reglagesRemis,
                                    partagesMisDeCote] {
        plateforme.apresLaPremiereImage();
        for (const auto& ligne : {reglagesRemis, partagesMisDeCote})
            if (ligne)
                Toasts::partage().poser({.texte = *ligne, .nature = Toasts::Nature::avertissement});
        reunions.brancher();
        if (calendriers)
            calendriers->liberer();
        if (programme)
            notes.brancher(&programme->session());
    };
    QuorelApp quorel(std::move(options));
    Plateforme::EtapesDuDemarrage::noter("quorelapp");
    programme = &quorel;
    // L'accord de la lecture des intervenants suit le compte de la session.
    LienQuiParleDeLOption lienQuiParle(quorel.session());
    quorel.session().lierQuiParle(&lienQuiParle);
    QObject::connect(&plateforme.signalDeFin(), &Plateforme::SignalDeFin::recu, &quorel,
                     [&quorel] { quorel.sortie().demander(); });
    quorel.lancer();
    // La mesure du démarrage (QUOREL_MESURE_DEMARRAGE=1) : la fenêtre principale
    // peinte à l'écran avec la vue connectée, le programme écrit l'instant de
    // cette image (horloge monotone, en nanosecondes), avant ce qui est arrivé
    // pendant qu'elle peignait, et s'arrête.
    if (qEnvironmentVariable("QUOREL_MESURE_DEMARRAGE") == u"1" && quorel.principale())
        new PremiereImage(
            quorel.principale(), [&quorel] { return quorel.session().etat().est(Session::Etat::Genre::pret); },
            [] {
                Plateforme::EtapesDuDemarrage::noter("premiere-image");
                MesureDuDemarrage::finirApresLaPremiereImage();
            },
            true);
    // Lancée pour un partage que personne n'a relevé : elle le relève elle-même.
    if (demande.genre == Entree::Demande::Genre::relayer)
        quorel.recevoirAdresse(demande.adresse);
    else if (demande.genre == Entree::Demande::Genre::partager)
        quorel.recevoirAdresse(QUrl(QStringLiteral("quorel-partage:")));
    const int code = app.exec();
    quorel.session().lierQuiParle(nullptr);
    return code;
}
