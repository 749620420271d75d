/*
 * Supplies the viewer's labels and error messages in one language, chosen by a Windows language
 * id, with English for ids that have no set here. A second function derives such an id from the
 * ending of a help file's name, for files that do not state their language. Its ids, or its 0 for
 * an unknown name, can go straight into the text lookup. The messages hold numbered places to be
 * filled in later, and the number, not the position, ties a value to its place.
 */
#include "ViewerTexts.h"

#include <QFileInfo>

namespace tovik::help {

namespace {

// A macro rather than a function, because QStringLiteral needs the literal itself to build the
// string at compile time. It is undefined again after the last set of texts, so that so short a
// name does not reach any code further down.
#define T QStringLiteral

// The set that TextsFor falls back on. The fields are named in the order of their declaration, as
// C++ requires of designated initializers. A field left out would compile and simply be an empty
// string, so a new text has to be added here and in each language below.
ViewerTexts english()
{
    // The texts that begin with a colon are endings for damaged: they fit its %2, which stands
    // right before the full stop. With "a.chm" and the index ending it reads: The file "a.chm" is
    // not a help file, or it is damaged: its index cannot be read. An empty ending still leaves a
    // whole sentence.
    return {.back = T("Back"), .forward = T("Forward"), .contents = T("Contents"), .index = T("Index"),
            .keyword = T("Type in a keyword"), .missingPage = T("This page is not in the help file."),
            .ok = T("OK"), .fileMissing = T("The help file \"%1\" does not exist."),
            .fileNotRegular = T("The help file \"%1\" cannot be read: it is not a regular file."),
            .fileUnreadable = T("The help file \"%1\" cannot be opened: %2."),
            .damaged = T("The file \"%1\" is not a help file, or it is damaged%2."),
            .systemUnreadable = T(": its system data cannot be read"),
            .systemCutShort = T(": its system data is cut short"),
            .contentsUnreadable = T(": its table of contents cannot be read"),
            .contentsTooDeep = T(": its table of contents is nested more than %1 levels deep"),
            .indexUnreadable = T(": its index cannot be read"),
            .startPageUnreadable = T(": its start page %1 cannot be read")};
}

} // namespace

// Returns a full set for any id, 0 included, so the caller needs no check of its own. Regional
// variants share one set, because the bits above the low ten, which tell the regions apart, are
// masked off.
ViewerTexts TextsFor(quint32 languageId)
{
    // By primary language (the low ten bits of a Windows language id).
    switch (languageId & 0x3ff) {
    // Portuguese. 0x816 & 0x3ff is 0x16, and the Brazilian id 0x416 gives the same, so both get
    // these texts, which use European wording such as "ficheiro".
    case 0x16:
        return {.back = T("Voltar"), .forward = T("Avançar"), .contents = T("Conteúdo"), .index = T("Índice"),
                .keyword = T("Escreva uma palavra-chave"),
                .missingPage = T("Esta página não existe no ficheiro de ajuda."), .ok = T("OK"),
                .fileMissing = T("O ficheiro de ajuda \"%1\" não existe."),
                .fileNotRegular = T("Não é possível ler o ficheiro de ajuda \"%1\": não é um ficheiro normal."),
                .fileUnreadable = T("Não é possível abrir o ficheiro de ajuda \"%1\": %2."),
                .damaged = T("O ficheiro \"%1\" não é um ficheiro de ajuda ou está danificado%2."),
                .systemUnreadable = T(": não é possível ler os dados de sistema"),
                .systemCutShort = T(": os dados de sistema estão incompletos"),
                .contentsUnreadable = T(": não é possível ler o conteúdo"),
                .contentsTooDeep = T(": o conteúdo tem mais de %1 níveis de profundidade"),
                .indexUnreadable = T(": não é possível ler o índice"),
                .startPageUnreadable = T(": não é possível ler a página inicial %1")};
    // German. 0x407 for Germany, 0x807 for Switzerland and 0xc07 for Austria all come down to
    // 0x07.
    case 0x07:
        // The quotation marks around %1 are typographic ones and need no escaping, unlike the
        // plain ones in the English set.
        return {.back = T("Zurück"), .forward = T("Vorwärts"), .contents = T("Inhalt"), .index = T("Index"),
                .keyword = T("Stichwort eingeben"),
                .missingPage = T("Diese Seite ist nicht in der Hilfedatei enthalten."), .ok = T("OK"),
                .fileMissing = T("Die Hilfedatei „%1“ existiert nicht."),
                .fileNotRegular = T("Die Hilfedatei „%1“ ist keine normale Datei und kann nicht gelesen werden."),
                .fileUnreadable = T("Die Hilfedatei „%1“ kann nicht geöffnet werden: %2."),
                .damaged = T("Die Datei „%1“ ist keine Hilfedatei oder beschädigt%2."),
                .systemUnreadable = T(": ihre Systemdaten sind nicht lesbar"),
                .systemCutShort = T(": ihre Systemdaten sind unvollständig"),
                .contentsUnreadable = T(": ihr Inhaltsverzeichnis ist nicht lesbar"),
                .contentsTooDeep = T(": ihr Inhaltsverzeichnis ist tiefer als %1 Ebenen verschachtelt"),
                .indexUnreadable = T(": ihr Stichwortverzeichnis ist nicht lesbar"),
                .startPageUnreadable = T(": ihre Startseite %1 ist nicht lesbar")};
    // Spanish. 0xc0a has two region bits set; without the mask it would match no case. Masked, it
    // is 0x0a, as is the Mexican id 0x80a.
    case 0x0a:
        return {.back = T("Atrás"), .forward = T("Adelante"), .contents = T("Contenido"), .index = T("Índice"),
                .keyword = T("Escriba una palabra clave"),
                .missingPage = T("Esta página no está en el archivo de ayuda."), .ok = T("Aceptar"),
                .fileMissing = T("El archivo de ayuda «%1» no existe."),
                .fileNotRegular = T("No se puede leer el archivo de ayuda «%1»: no es un archivo normal."),
                .fileUnreadable = T("No se puede abrir el archivo de ayuda «%1»: %2."),
                .damaged = T("El archivo «%1» no es un archivo de ayuda o está dañado%2."),
                .systemUnreadable = T(": no se pueden leer sus datos de sistema"),
                .systemCutShort = T(": sus datos de sistema están incompletos"),
                .contentsUnreadable = T(": no se puede leer su tabla de contenido"),
                .contentsTooDeep = T(": su tabla de contenido tiene más de %1 niveles anidados"),
                .indexUnreadable = T(": no se puede leer su índice"),
                .startPageUnreadable = T(": no se puede leer su página inicial %1")};
    // French. The id 0x40c and the Canadian 0xc0c both give 0x0c.
    case 0x0c:
        // French sets a space before a colon. In damaged the %2 follows the word directly, so the
        // endings themselves begin with that space; taking it out of them would join the colon to
        // the word.
        return {.back = T("Précédent"), .forward = T("Suivant"), .contents = T("Sommaire"), .index = T("Index"),
                .keyword = T("Tapez un mot clé"),
                .missingPage = T("Cette page ne figure pas dans le fichier d'aide."), .ok = T("OK"),
                .fileMissing = T("Le fichier d'aide « %1 » n'existe pas."),
                .fileNotRegular = T("Impossible de lire le fichier d'aide « %1 » : ce n'est pas un fichier ordinaire."),
                .fileUnreadable = T("Impossible d'ouvrir le fichier d'aide « %1 » : %2."),
                .damaged = T("Le fichier « %1 » n'est pas un fichier d'aide, ou il est endommagé%2."),
                .systemUnreadable = T(" : ses données système sont illisibles"),
                .systemCutShort = T(" : ses données système sont tronquées"),
                .contentsUnreadable = T(" : son sommaire est illisible"),
                .contentsTooDeep = T(" : son sommaire compte plus de %1 niveaux imbriqués"),
                .indexUnreadable = T(" : son index est illisible"),
                .startPageUnreadable = T(" : sa page d'accueil %1 est illisible")};
    // Italian. 0x410 and the Swiss 0x810 both give 0x10.
    case 0x10:
        return {.back = T("Indietro"), .forward = T("Avanti"), .contents = T("Sommario"), .index = T("Indice"),
                .keyword = T("Digita una parola chiave"),
                .missingPage = T("Questa pagina non è presente nel file della guida."), .ok = T("OK"),
                .fileMissing = T("Il file della guida \"%1\" non esiste."),
                .fileNotRegular = T("Impossibile leggere il file della guida \"%1\": non è un file normale."),
                .fileUnreadable = T("Impossibile aprire il file della guida \"%1\": %2."),
                .damaged = T("Il file \"%1\" non è un file della guida oppure è danneggiato%2."),
                .systemUnreadable = T(": i dati di sistema non sono leggibili"),
                .systemCutShort = T(": i dati di sistema sono incompleti"),
                .contentsUnreadable = T(": il sommario non è leggibile"),
                .contentsTooDeep = T(": il sommario ha più di %1 livelli annidati"),
                .indexUnreadable = T(": l'indice non è leggibile"),
                .startPageUnreadable = T(": la pagina iniziale %1 non è leggibile")};
    // Hungarian, from 0x40e.
    case 0x0e:
        // The article before a name is "a" or "az" depending on the sound that follows. The file
        // name is known only when the message is filled in, so the texts write "A(z)" to suit
        // either.
        return {.back = T("Vissza"), .forward = T("Előre"), .contents = T("Tartalom"), .index = T("Tárgymutató"),
                .keyword = T("Írjon be egy kulcsszót"),
                .missingPage = T("Ez a lap nem található a súgófájlban."), .ok = T("OK"),
                .fileMissing = T("A(z) „%1” súgófájl nem létezik."),
                .fileNotRegular = T("A(z) „%1” súgófájl nem olvasható: nem közönséges fájl."),
                .fileUnreadable = T("A(z) „%1” súgófájl nem nyitható meg: %2."),
                .damaged = T("A(z) „%1” fájl nem súgófájl, vagy megsérült%2."),
                .systemUnreadable = T(": a rendszeradatai nem olvashatók"),
                .systemCutShort = T(": a rendszeradatai hiányosak"),
                .contentsUnreadable = T(": a tartalomjegyzéke nem olvasható"),
                .contentsTooDeep = T(": a tartalomjegyzéke több mint %1 szint mélyen egymásba ágyazott"),
                .indexUnreadable = T(": a tárgymutatója nem olvasható"),
                .startPageUnreadable = T(": a kezdőlapja (%1) nem olvasható")};
    // Polish, from 0x415.
    case 0x15:
        // In contentsTooDeep the %1 is the permitted depth, not the depth found: "ponad" means
        // more than. The other languages word it the same way, so the value put in must be the
        // limit.
        return {.back = T("Wstecz"), .forward = T("Dalej"), .contents = T("Spis treści"), .index = T("Indeks"),
                .keyword = T("Wpisz słowo kluczowe"), .missingPage = T("Tej strony nie ma w pliku pomocy."),
                .ok = T("OK"), .fileMissing = T("Plik pomocy „%1” nie istnieje."),
                .fileNotRegular = T("Nie można odczytać pliku pomocy „%1”: to nie jest zwykły plik."),
                .fileUnreadable = T("Nie można otworzyć pliku pomocy „%1”: %2."),
                .damaged = T("Plik „%1” nie jest plikiem pomocy lub jest uszkodzony%2."),
                .systemUnreadable = T(": nie można odczytać jego danych systemowych"),
                .systemCutShort = T(": jego dane systemowe są niekompletne"),
                .contentsUnreadable = T(": nie można odczytać jego spisu treści"),
                .contentsTooDeep = T(": jego spis treści ma ponad %1 poziomów zagnieżdżenia"),
                .indexUnreadable = T(": nie można odczytać jego indeksu"),
                .startPageUnreadable = T(": nie można odczytać jego strony startowej %1")};
    // Romanian. 0x418 and the Moldovan 0x818 both give 0x18.
    case 0x18:
        return {.back = T("Înapoi"), .forward = T("Înainte"), .contents = T("Cuprins"), .index = T("Index"),
                .keyword = T("Tastați un cuvânt-cheie"),
                .missingPage = T("Această pagină nu există în fișierul de ajutor."), .ok = T("OK"),
                .fileMissing = T("Fișierul de ajutor „%1” nu există."),
                .fileNotRegular = T("Fișierul de ajutor „%1” nu poate fi citit: nu este un fișier obișnuit."),
                .fileUnreadable = T("Fișierul de ajutor „%1” nu poate fi deschis: %2."),
                .damaged = T("Fișierul „%1” nu este un fișier de ajutor sau este deteriorat%2."),
                .systemUnreadable = T(": datele sale de sistem nu pot fi citite"),
                .systemCutShort = T(": datele sale de sistem sunt incomplete"),
                .contentsUnreadable = T(": cuprinsul său nu poate fi citit"),
                .contentsTooDeep = T(": cuprinsul său are mai mult de %1 niveluri imbricate"),
                .indexUnreadable = T(": indexul său nu poate fi citit"),
                .startPageUnreadable = T(": pagina sa de start %1 nu poate fi citită")};
    // Finnish, from 0x40b. Its number lies close to the Spanish 0x0a and French 0x0c, so the cases
    // are easy to mix up when one is edited.
    case 0x0b:
        // Finnish uses the same closing mark on both sides of a quotation, so the matching pair
        // around %1 is intended; Swedish below does likewise.
        return {.back = T("Takaisin"), .forward = T("Eteenpäin"), .contents = T("Sisällys"),
                .index = T("Hakemisto"), .keyword = T("Kirjoita hakusana"),
                .missingPage = T("Tätä sivua ei ole ohjetiedostossa."), .ok = T("OK"),
                .fileMissing = T("Ohjetiedostoa ”%1” ei ole olemassa."),
                .fileNotRegular = T("Ohjetiedostoa ”%1” ei voi lukea: se ei ole tavallinen tiedosto."),
                .fileUnreadable = T("Ohjetiedostoa ”%1” ei voi avata: %2."),
                .damaged = T("Tiedosto ”%1” ei ole ohjetiedosto, tai se on vioittunut%2."),
                .systemUnreadable = T(": sen järjestelmätietoja ei voi lukea"),
                .systemCutShort = T(": sen järjestelmätiedot ovat puutteelliset"),
                .contentsUnreadable = T(": sen sisällysluetteloa ei voi lukea"),
                .contentsTooDeep = T(": sen sisällysluettelossa on yli %1 sisäkkäistä tasoa"),
                .indexUnreadable = T(": sen hakemistoa ei voi lukea"),
                .startPageUnreadable = T(": sen aloitussivua %1 ei voi lukea")};
    // Swedish. 0x41d and the id for Swedish in Finland, 0x81d, both give 0x1d.
    case 0x1d:
        return {.back = T("Bakåt"), .forward = T("Framåt"), .contents = T("Innehåll"), .index = T("Index"),
                .keyword = T("Skriv ett sökord"), .missingPage = T("Sidan finns inte i hjälpfilen."),
                .ok = T("OK"), .fileMissing = T("Hjälpfilen ”%1” finns inte."),
                .fileNotRegular = T("Hjälpfilen ”%1” kan inte läsas: den är ingen vanlig fil."),
                .fileUnreadable = T("Hjälpfilen ”%1” kan inte öppnas: %2."),
                .damaged = T("Filen ”%1” är ingen hjälpfil, eller så är den skadad%2."),
                .systemUnreadable = T(": dess systemdata kan inte läsas"),
                .systemCutShort = T(": dess systemdata är ofullständiga"),
                .contentsUnreadable = T(": dess innehållsförteckning kan inte läsas"),
                .contentsTooDeep = T(": dess innehållsförteckning är kapslad i mer än %1 nivåer"),
                .indexUnreadable = T(": dess index kan inte läsas"),
                .startPageUnreadable = T(": dess startsida %1 kan inte läsas")};
    // Turkish, from 0x41f.
    case 0x1f:
        // The word order puts the file name first in the sentence. That works because the places
        // are numbered: in fileUnreadable %1 is still the file and %2 the reason, as in the other
        // sets.
        return {.back = T("Geri"), .forward = T("İleri"), .contents = T("İçindekiler"), .index = T("Dizin"),
                .keyword = T("Bir anahtar sözcük yazın"), .missingPage = T("Bu sayfa yardım dosyasında yok."),
                .ok = T("Tamam"), .fileMissing = T("\"%1\" yardım dosyası bulunamadı."),
                .fileNotRegular = T("\"%1\" yardım dosyası okunamıyor: normal bir dosya değil."),
                .fileUnreadable = T("\"%1\" yardım dosyası açılamıyor: %2."),
                .damaged = T("\"%1\" dosyası bir yardım dosyası değil ya da bozuk%2."),
                .systemUnreadable = T(": sistem verileri okunamıyor"),
                .systemCutShort = T(": sistem verileri eksik"),
                .contentsUnreadable = T(": içindekiler okunamıyor"),
                .contentsTooDeep = T(": içindekiler %1 düzeyden daha derin iç içe geçmiş"),
                .indexUnreadable = T(": dizin okunamıyor"),
                .startPageUnreadable = T(": %1 başlangıç sayfası okunamıyor")};
    // English has no case of its own: 0x409 gives 0x09 and ends up here, together with 0 and every
    // language without a set.
    default: return english();
    }
}

#undef T

// Gives a full language id, region included, or 0 when the name tells nothing. The window asks for
// it only when the file itself states no language. Each id in the table leads to its own language
// in TextsFor, so a name added here also needs a case there, or its files get English texts.
quint32 LanguageOfFileName(const QString& path)
{
    // The part after the last '-' of the name, as the Language menu names
    // the files.
    static const std::pair<const char*, quint32> kNames[] = {
        {"portuguese", 0x816}, {"deutsch", 0x407}, {"english", 0x409}, {"spanish", 0xc0a},
        {"french", 0x40c},     {"italian", 0x410}, {"magyar", 0x40e},  {"polski", 0x415},
        {"roman", 0x418},      {"suomalainen", 0x40b}, {"svensk", 0x41d}, {"türk", 0x41f},
    };
    // Drops the folder and the last extension only, so "/help/v1.2-polski.chm" leaves
    // "v1.2-polski". Cutting at the first dot would lose the language.
    const QString base = QFileInfo(path).completeBaseName();
    // In "my-help-french" the last '-' is at 7, so the tail from 8 is "french". Without any '-'
    // the search gives -1 and the tail starts at 0, so a file called just "deutsch.chm" is
    // recognised too. The tail is lower-cased because the table is in lower case.
    const QString tail = base.mid(base.lastIndexOf(QLatin1Char('-')) + 1).toLower();
    for (const auto& [name, id] : kNames) {
        // The whole tail has to match, so "english2" is not taken for English. The names are read
        // as UTF-8 for the sake of "türk": read as Latin-1, its ü would become two characters and
        // never match.
        if (tail == QString::fromUtf8(name))
            return id;
    }
    // 0 is not the id of a language in the table; TextsFor answers it with the English set.
    return 0;
}

} // namespace tovik::help
