#pragma once
// Opens the device's mail client with a prepared support mail. The support address and the
// localised prompt are settings of the game (the contact window's), not written into the calls.
#include <functional>
#include <string>
#include <string_view>

class EmailTool {
public:
    // Opens "mailto:<email>?subject=<subject>&body=<body>"; the address is used unchanged, the other
    // two are escaped. Nothing is reported back.
    static void SendEmailCross(const std::string& email, const std::string& subject, const std::string& body);
    // SendEmailCross with the support address, EmailSubject() and EmailBody(); with no address set,
    // a warning and no mail.
    static void SendSupportEmail();
    // The link SendEmailCross opens.
    static std::string MailtoLink(const std::string& email, const std::string& subject, const std::string& body);

    // Percent-encoding of the UTF-8 bytes; a space becomes %20 so mail clients don't show '+'.
    static std::string EscapeURL(std::string_view text);
    // "<product> V<version> <device model>".
    static std::string EmailSubject();
    // The prompt, then the app version, device type, model, OS, id, screen and system language.
    static std::string EmailBody();

    // --- settings
    static void SetSupportAddress(std::string address);
    static const std::string& SupportAddress();  // empty until set: the game ships with no address
    // The localised "please keep the info below" line; the English text until set.
    static void SetBodyPrompt(std::function<std::string()> prompt);
    static void SetDeviceType(std::string type);  // "Desktop" until set
    static const std::string& DeviceType();
    static void SetDeviceId(std::string id);  // "n/a" until set
    static const std::string& DeviceId();
    // Back to the defaults (tests).
    static void ResetSettings();
};
