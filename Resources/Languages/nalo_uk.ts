<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AboutWidget</name>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
</context>
<context>
    <name>AccountInfoWidget</name>
    <message>
        <source>The account information could not be fetched. Check the connection and try again.</source>
        <translation>The account information could not be fetched. Check the connection and try again.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
</context>
<context>
    <name>AddNNDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Add a local NN file</translation>
    </message>
    <message>
        <source>设 备 编 号</source>
        <translation>Device No.</translation>
    </message>
    <message>
        <source>ZIP路径</source>
        <translation>NN file path</translation>
    </message>
    <message>
        <source>提 取 时 间</source>
        <translation>Fetch time</translation>
    </message>
    <message>
        <source>频   率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>采集开始时间</source>
        <translation>Recording start</translation>
    </message>
    <message>
        <source>患者姓名</source>
        <translation>Patient name</translation>
    </message>
    <message>
        <source>采集结束时间</source>
        <translation>Recording end</translation>
    </message>
    <message>
        <source>患 者 ID</source>
        <translation>Patient ID</translation>
    </message>
    <message>
        <source>分析开始时间</source>
        <translation>Analysis start</translation>
    </message>
    <message>
        <source>分析结束时间</source>
        <translation>Analysis end</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>CPatientListItem</name>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>sex</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>birthday</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>height(cm)</source>
        <translation>Height </translation>
    </message>
    <message>
        <source>weight(Kg)</source>
        <translation>Weight </translation>
    </message>
    <message>
        <source>nation</source>
        <translation>Ethnicity</translation>
    </message>
    <message>
        <source>profession</source>
        <translation>Occupation</translation>
    </message>
    <message>
        <source>groupName</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>noOfSeeADoctor</source>
        <translation>Visit number</translation>
    </message>
    <message>
        <source>men</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>women</source>
        <translation>Female</translation>
    </message>
</context>
<context>
    <name>CPatientListWidget</name>
    <message>
        <source>userList</source>
        <translation>Patients</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>pages:</source>
        <translation>Pages: </translation>
    </message>
    <message>
        <source>skip</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>sure</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>deleteGroup</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>httpGetError</source>
        <translation>The network request failed</translation>
    </message>
</context>
<context>
    <name>DataManagerModule</name>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
    <message>
        <source>添加ZIP</source>
        <translation>Add ZIP</translation>
    </message>
    <message>
        <source>未连接到设备</source>
        <translation>No recorder connected</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Please select time in collect start time and end time</source>
        <translation>Please choose a time between the recording start and end</translation>
    </message>
    <message>
        <source>Please select time in analysic start time and end time</source>
        <translation>Please choose a time between the analysis start and end</translation>
    </message>
    <message>
        <source>The recording is busy, please try again when its work has finished</source>
        <translation>The recording is busy, please try again when its work has finished</translation>
    </message>
    <message>
        <source>The recording&apos;s files are missing, it cannot be uploaded:</source>
        <translation>The recording&apos;s files are missing, it cannot be uploaded:</translation>
    </message>
    <message>
        <source>analysis time must be larger than 3 minutes</source>
        <translation>The analysis must last longer than 3 minutes</translation>
    </message>
    <message>
        <source>unselectedUser</source>
        <translation>Please assign a patient to the recording</translation>
    </message>
    <message>
        <source>uploadedecg</source>
        <translation>The recording has already been uploaded</translation>
    </message>
    <message>
        <source>Please select data before upload</source>
        <translation>Please select the recordings to upload</translation>
    </message>
    <message>
        <source>fetch upload special data</source>
        <translation>Could not prepare the upload data</translation>
    </message>
    <message>
        <source>generate nn failure</source>
        <translation>Could not create the NN file</translation>
    </message>
    <message>
        <source>upLoadFail</source>
        <translation type="vanished">Upload failed</translation>
    </message>
    <message>
        <source>origin data not exist</source>
        <translation>The original data does not exist</translation>
    </message>
    <message>
        <source>The copy of this recording is incomplete, so it cannot be uploaded.</source>
        <translation>The copy of this recording is incomplete, so it cannot be uploaded.</translation>
    </message>
    <message>
        <source>The upload of %1 failed.</source>
        <translation>The upload of %1 failed.</translation>
    </message>
    <message>
        <source>The service answered: %1</source>
        <translation>The service answered: %1</translation>
    </message>
</context>
<context>
    <name>InfoWidget</name>
    <message>
        <source>- - - - - - -</source>
        <translation>- - - - - - -</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>请输入密码</source>
        <translation>Please enter the password</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Document Location Is Not Allowed On Removable Disk, Please Reset</source>
        <translation>The data folder cannot be on a removable disk, please choose another</translation>
    </message>
    <message>
        <source>Drawing Start Time Must Be Within Range</source>
        <translation>The drawing start time must lie within the recording</translation>
    </message>
    <message>
        <source>Fail To Load Data, Please Click </source>
        <translation>Failed to load the data, please click </translation>
    </message>
    <message>
        <source>HRVReport</source>
        <translation>HRV report</translation>
    </message>
    <message>
        <source>Loading In Progress, Please Wait</source>
        <translation>Loading, please wait</translation>
    </message>
    <message>
        <source>Orindel</source>
        <translation>Orindel</translation>
    </message>
    <message>
        <source>Please select at least two data to combine</source>
        <translation>Please select at least two recordings to merge</translation>
    </message>
    <message>
        <source>Please select common user</source>
        <translation>Please select recordings of the same patient</translation>
    </message>
    <message>
        <source>Please select data before combine</source>
        <translation>Please select the recordings to merge</translation>
    </message>
    <message>
        <source>Please select data before upload</source>
        <translation type="vanished">Please select the recordings to upload</translation>
    </message>
    <message>
        <source>Please select time in analysic start time and end time</source>
        <translation type="vanished">Please choose a time between the analysis start and end</translation>
    </message>
    <message>
        <source>Please select time in collect start time and end time</source>
        <translation type="vanished">Please choose a time between the recording start and end</translation>
    </message>
    <message>
        <source>Plsease select common device data</source>
        <translation>Please select recordings of the same device</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>The server did not answer in time.</translation>
    </message>
    <message>
        <source>The server refused the sign-in. Please sign in again.</source>
        <translation>The server refused the sign-in. Please sign in again.</translation>
    </message>
    <message>
        <source>The server&apos;s reply could not be read.</source>
        <translation>The server&apos;s reply could not be read.</translation>
    </message>
    <message>
        <source>The server&apos;s reply has a status that is not a number.</source>
        <translation>The server&apos;s reply has a status that is not a number.</translation>
    </message>
    <message>
        <source>The server&apos;s reply has an unexpected value (%1 where %2 was expected).</source>
        <translation>The server&apos;s reply has an unexpected value (%1 where %2 was expected).</translation>
    </message>
    <message>
        <source>The server&apos;s reply has an unexpected value for &quot;%1&quot; (%2 where %3 was expected).</source>
        <translation>The server&apos;s reply has an unexpected value for &quot;%1&quot; (%2 where %3 was expected).</translation>
    </message>
    <message>
        <source>The server&apos;s reply has no status.</source>
        <translation>The server&apos;s reply has no status.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not a JSON object.</source>
        <translation>The server&apos;s reply is not a JSON object.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid JSON.</source>
        <translation>The server&apos;s reply is not valid JSON.</translation>
    </message>
    <message>
        <source>Visit date is not allowed to be empty</source>
        <translation>The visit date cannot be empty</translation>
    </message>
    <message>
        <source>YinYangReport</source>
        <translation>Yin-yang balance report</translation>
    </message>
    <message>
        <source>abnormalLoginTryLater</source>
        <translation>Sign-in failed, please try again later</translation>
    </message>
    <message>
        <source>about</source>
        <translation>About</translation>
    </message>
    <message>
        <source>account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>accountInfo</source>
        <translation>Account information</translation>
    </message>
    <message>
        <source>accountNoExist</source>
        <translation>The account does not exist</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>addLocalNN</source>
        <translation>Add NN file</translation>
    </message>
    <message>
        <source>admin</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>affirmPassword</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>analysis time must be larger than 3 minutes</source>
        <translation type="vanished">The analysis must last longer than 3 minutes</translation>
    </message>
    <message>
        <source>analysisAgain</source>
        <translation type="vanished">Analyse again</translation>
    </message>
    <message>
        <source>autoLogin</source>
        <translation>Auto sign-in</translation>
    </message>
    <message>
        <source>autoStart(recommended)</source>
        <translation>Start with the system (recommended)</translation>
    </message>
    <message>
        <source>autoUpgrade</source>
        <translation> - Automatic upgrade</translation>
    </message>
    <message>
        <source>basic_data</source>
        <translation>Basic data</translation>
    </message>
    <message>
        <source>birthday</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>breathStopReport</source>
        <translation>Sleep apnoea report</translation>
    </message>
    <message>
        <source>canNotConnectToDevice</source>
        <translation>No recorder connected</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>changePawword</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>checkingVersionPleaseWait</source>
        <translation>Checking the version, please wait…</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>closeTipSession</source>
        <translation>%1 still in progress. Close the application anyway?</translation>
    </message>
    <message>
        <source>combineData</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>connectedDevice</source>
        <translation>Connected recorders</translation>
    </message>
    <message>
        <source>dataManager</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>delete after selecting data</source>
        <translation>Please select the recordings to delete</translation>
    </message>
    <message>
        <source>delete data</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>desktopShowFloatingWindow</source>
        <translation>Show the floating window on the desktop</translation>
    </message>
    <message>
        <source>detectionTime</source>
        <translation>Recording time</translation>
    </message>
    <message>
        <source>diskSpaceNotEnough</source>
        <translation>Not enough disk space. Please choose another data folder.</translation>
    </message>
    <message>
        <source>documentPath</source>
        <translation>Data folder</translation>
    </message>
    <message>
        <source>download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>downloadAndExtractData</source>
        <translation>Download and data extraction</translation>
    </message>
    <message>
        <source>downloadingNewPackage</source>
        <translation>Downloading the new version…</translation>
    </message>
    <message>
        <source>drawingStartTime</source>
        <translation>Drawing start time</translation>
    </message>
    <message>
        <source>dueIn </source>
        <translation>Valid until: </translation>
    </message>
    <message>
        <source>ecg</source>
        <translation>ECG</translation>
    </message>
    <message>
        <source>english</source>
        <translation>English</translation>
    </message>
    <message>
        <source>extractData</source>
        <translation>Data extraction</translation>
    </message>
    <message>
        <source>extracting</source>
        <translation type="vanished">Extracting</translation>
    </message>
    <message>
        <source>female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>fetch upload special data</source>
        <translation type="vanished">Could not prepare the upload data</translation>
    </message>
    <message>
        <source>file location</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>findNewVersion</source>
        <translation>A new version is available</translation>
    </message>
    <message>
        <source>generate nn failure</source>
        <translation type="vanished">Could not create the NN file</translation>
    </message>
    <message>
        <source>get infomation failed</source>
        <translation>Could not get the information</translation>
    </message>
    <message>
        <source>height(cm)</source>
        <translation>Height (cm)</translation>
    </message>
    <message>
        <source>help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>init</source>
        <translation>Initialise</translation>
    </message>
    <message>
        <source>input content can not empty, please input again</source>
        <translation>The fields cannot be empty, please fill them in</translation>
    </message>
    <message>
        <source>input error of original password, please input again</source>
        <translation>The current password is wrong, please enter it again</translation>
    </message>
    <message>
        <source>inputAccount</source>
        <translation>Please enter the account</translation>
    </message>
    <message>
        <source>inputAccountAndPassword</source>
        <translation>Please enter the account and password</translation>
    </message>
    <message>
        <source>inputPassword</source>
        <translation>Please enter the password</translation>
    </message>
    <message>
        <source>isCloseApplication</source>
        <translation>Do you want to close the application?</translation>
    </message>
    <message>
        <source>login</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>loginDateInputPassword</source>
        <translation>The sign-in has expired, please enter the password</translation>
    </message>
    <message>
        <source>loginTimeout</source>
        <translation>Sign-in timed out, please check the network</translation>
    </message>
    <message>
        <source>logining</source>
        <translation>Signing in…</translation>
    </message>
    <message>
        <source>male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>maximize</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>men</source>
        <translation type="vanished">Male</translation>
    </message>
    <message>
        <source>minimize</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>new password is inconsistent, please input again</source>
        <translation>The new passwords do not match, please enter them again</translation>
    </message>
    <message>
        <source>new password length error, please reset</source>
        <translation>The new password has the wrong length, please choose another</translation>
    </message>
    <message>
        <source>newPassword</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>nn file not exist</source>
        <translation>The NN file does not exist</translation>
    </message>
    <message>
        <source>notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>oldPassword</source>
        <translation>Current password</translation>
    </message>
    <message>
        <source>only combine data in extracted status</source>
        <translation>Only extracted recordings can be merged</translation>
    </message>
    <message>
        <source>openAutoUpdate</source>
        <translation>Update automatically</translation>
    </message>
    <message>
        <source>origin data not exist</source>
        <translation type="vanished">The original data does not exist</translation>
    </message>
    <message>
        <source>pages:</source>
        <translation>Pages: </translation>
    </message>
    <message>
        <source>password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>password change failed. Please try again</source>
        <translation>Password change failed. Please try again</translation>
    </message>
    <message>
        <source>passwordError</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>please only combine in one hour data</source>
        <translation>Only recordings less than one hour apart can be merged</translation>
    </message>
    <message>
        <source>please put bp file under nn file dir</source>
        <translation>Please put the .bp file in the NN file&apos;s folder</translation>
    </message>
    <message>
        <source>pleaseInputUserName</source>
        <translation>Enter a name</translation>
    </message>
    <message>
        <source>profession</source>
        <translation>Occupation</translation>
    </message>
    <message>
        <source>quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>remainedNum</source>
        <translation>Remaining</translation>
    </message>
    <message>
        <source>rememberPassword</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>reportManager</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>return</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>rule: 6-20 bits, must be underlined, numeric or letters</source>
        <translation>Rule: 6 to 20 characters, letters, digits or underscores only</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>saveUnSucess</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>selectPersonalFolder</source>
        <translation>Choose the data folder</translation>
    </message>
    <message>
        <source>selected file not exist</source>
        <translation>The selected file does not exist</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>sex</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>showRPoint</source>
        <translation>Show R peaks</translation>
    </message>
    <message>
        <source>simpleChinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>skip</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>sleepLog</source>
        <translation>Sleep log</translation>
    </message>
    <message>
        <source>sleepReport</source>
        <translation>Sleep report</translation>
    </message>
    <message>
        <source>startAutoUpgrade</source>
        <translation> s until the upgrade starts</translation>
    </message>
    <message>
        <source>subHealthReport</source>
        <translation>Sub-health report</translation>
    </message>
    <message>
        <source>successful password modification</source>
        <translation>Password changed</translation>
    </message>
    <message>
        <source>sure</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>switchCount</source>
        <translation>Switch account</translation>
    </message>
    <message>
        <source>totalNum</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>traditionalChinese</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>unselectedUser</source>
        <translation type="vanished">Please assign a patient to the recording</translation>
    </message>
    <message>
        <source>upgradeNow</source>
        <translation>Upgrade now</translation>
    </message>
    <message>
        <source>upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>uploadAgain</source>
        <translation type="vanished">Upload again</translation>
    </message>
    <message>
        <source>uploadAnalyze</source>
        <translation>Upload for analysis</translation>
    </message>
    <message>
        <source>uploadAndDownload</source>
        <translation>Upload and download</translation>
    </message>
    <message>
        <source>uploadAndExtractData</source>
        <translation>Upload and data extraction</translation>
    </message>
    <message>
        <source>uploadDownloadExtractData</source>
        <translation>Upload, download and data extraction</translation>
    </message>
    <message>
        <source>uploadedecg</source>
        <translation type="vanished">The recording has already been uploaded</translation>
    </message>
    <message>
        <source>usedNum</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>userList</source>
        <translation type="vanished">Patients</translation>
    </message>
    <message>
        <source>userManager</source>
        <translation>Patients</translation>
    </message>
    <message>
        <source>version</source>
        <translation>Version </translation>
    </message>
    <message>
        <source>viewUserAgreement</source>
        <translation>View the user agreement</translation>
    </message>
    <message>
        <source>weight(Kg)</source>
        <translation>Weight (kg)</translation>
    </message>
    <message>
        <source>whether to confirm deletion</source>
        <translation>Do you want to delete it?</translation>
    </message>
    <message>
        <source>women</source>
        <translation type="vanished">Female</translation>
    </message>
    <message>
        <source>Velmora sleep and ECG monitoring service</source>
        <translation>Velmora sleep and ECG monitoring service</translation>
    </message>
    <message>
        <source>aboutSlogan</source>
        <translation>Caring for every night&apos;s sleep</translation>
    </message>
    <message>
        <source>aboutCompanyName</source>
        <translation>Velmora Medical Technology</translation>
    </message>
    <message>
        <source>upgradeFailedTip</source>
        <translation>The upgrade failed, please try again later</translation>
    </message>
    <message>
        <source>Document Location Is Not Writable, Please Reset</source>
        <translation>The data folder cannot be written to, please choose another</translation>
    </message>
    <message>
        <source>Setting Not Saved, Please Try Again</source>
        <translation>The setting could not be saved, please try again</translation>
    </message>
    <message>
        <source>Recordings with different sampling rates cannot be combined</source>
        <translation>Recordings with different sampling rates cannot be combined</translation>
    </message>
    <message>
        <source>Recordings that overlap or are selected twice cannot be combined</source>
        <translation>Recordings that overlap or are selected twice cannot be combined</translation>
    </message>
    <message>
        <source>The recording is being uploaded, please try again when the upload has finished</source>
        <translation>The recording is being uploaded, please try again when the upload has finished</translation>
    </message>
    <message>
        <source>extracting data can not be deleted</source>
        <translation>A recording that is being extracted cannot be deleted</translation>
    </message>
    <message>
        <source>uploading data can not be deleted</source>
        <translation>A recording that is being uploaded cannot be deleted</translation>
    </message>
    <message>
        <source>Collect start</source>
        <translation>Collect start</translation>
    </message>
    <message>
        <source>time/duration(h)</source>
        <translation>time/duration(h)</translation>
    </message>
    <message>
        <source>Time to</source>
        <translation>Time to</translation>
    </message>
    <message>
        <source>sleep(min)</source>
        <translation>sleep(min)</translation>
    </message>
    <message>
        <source>sleepAllTime(h)</source>
        <translation>Total sleep(h)</translation>
    </message>
    <message>
        <source>Deep</source>
        <translation>Deep</translation>
    </message>
    <message>
        <source>sleep(h)</source>
        <translation>sleep(h)</translation>
    </message>
    <message>
        <source>Stable</source>
        <translation>Stable</translation>
    </message>
    <message>
        <source>deep sleep(h)</source>
        <translation>deep sleep(h)</translation>
    </message>
    <message>
        <source>Shallow</source>
        <translation>Shallow</translation>
    </message>
    <message>
        <source>REMAllTime(h)</source>
        <translation>REM(h)</translation>
    </message>
    <message>
        <source>Awaken</source>
        <translation>Awaken</translation>
    </message>
    <message>
        <source>time(h)</source>
        <translation>time(h)</translation>
    </message>
    <message>
        <source>AHI(time/h)</source>
        <translation>AHI(times/h)</translation>
    </message>
    <message>
        <source>score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>collectTime/duration</source>
        <translation>Collect start time/duration(h)</translation>
    </message>
    <message>
        <source>firstSleepTime(min)</source>
        <translation>Time to sleep(min)</translation>
    </message>
    <message>
        <source>deepSleepAllTime(h)</source>
        <translation>Deep sleep(h)</translation>
    </message>
    <message>
        <source>resultfulSleepAllTime(h)</source>
        <translation>Stable deep sleep(h)</translation>
    </message>
    <message>
        <source>lightSleepTIME(h)</source>
        <translation>Shallow sleep(h)</translation>
    </message>
    <message>
        <source>awakenAllTime(h)</source>
        <translation>Awaken time(h)</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
    <message>
        <source>visitDate</source>
        <translation>Visit date</translation>
    </message>
    <message>
        <source>education</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>medical</source>
        <translation>Medical history</translation>
    </message>
    <message>
        <source>cardiovascular</source>
        <translation>Cardiovascular</translation>
    </message>
    <message>
        <source>hypertension</source>
        <translation>Hypertension</translation>
    </message>
    <message>
        <source>diabetes</source>
        <translation>Diabetes</translation>
    </message>
    <message>
        <source>depression anxiety</source>
        <translation>Depression or anxiety</translation>
    </message>
    <message>
        <source>others</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>drugHistory</source>
        <translation>Drug history</translation>
    </message>
    <message>
        <source>long-term medication</source>
        <translation>Long-term medication</translation>
    </message>
    <message>
        <source>6 months</source>
        <translation>6 months</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 year</translation>
    </message>
    <message>
        <source>3 years</source>
        <translation>3 years</translation>
    </message>
    <message>
        <source>more than 5 years</source>
        <translation>More than 5 years</translation>
    </message>
    <message>
        <source>durg type</source>
        <translation>Drug type</translation>
    </message>
    <message>
        <source>monitoring questionnaire</source>
        <translation>Monitoring questionnaire</translation>
    </message>
    <message>
        <source>device operation simplicity</source>
        <translation>Device operation</translation>
    </message>
    <message>
        <source>hard</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>ordinary</source>
        <translation>Ordinary</translation>
    </message>
    <message>
        <source>simple</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>very simple</source>
        <translation>Very simple</translation>
    </message>
    <message>
        <source>stick feel</source>
        <translation>Wearing comfort</translation>
    </message>
    <message>
        <source>very uncomfortable</source>
        <translation>Very uncomfortable</translation>
    </message>
    <message>
        <source>uncomfortable</source>
        <translation>Uncomfortable</translation>
    </message>
    <message>
        <source>no effect</source>
        <translation>No effect</translation>
    </message>
    <message>
        <source>night interference</source>
        <translation>Night disturbance</translation>
    </message>
    <message>
        <source>big</source>
        <translation>Big</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>small</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>no feel</source>
        <translation>None felt</translation>
    </message>
    <message>
        <source>awaken feel</source>
        <translation>How the night felt</translation>
    </message>
    <message>
        <source>whole night sleep</source>
        <translation>Whole night&apos;s sleep</translation>
    </message>
    <message>
        <source>bad</source>
        <translation>Bad</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>begin to sleep</source>
        <translation>Falling asleep</translation>
    </message>
    <message>
        <source>hard to sleep</source>
        <translation>Hard to fall asleep</translation>
    </message>
    <message>
        <source>dream</source>
        <translation>Dreams</translation>
    </message>
    <message>
        <source>whole night</source>
        <translation>All night</translation>
    </message>
    <message>
        <source>just sleep</source>
        <translation>Just after falling asleep</translation>
    </message>
    <message>
        <source>before awaken</source>
        <translation>Before waking</translation>
    </message>
    <message>
        <source>exist</source>
        <translation>Sometimes</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>None</translation>
    </message>
    <message>
        <source>after awaken</source>
        <translation>After waking</translation>
    </message>
    <message>
        <source>sleepy</source>
        <translation>Sleepy</translation>
    </message>
    <message>
        <source>dizziness</source>
        <translation>Dizzy</translation>
    </message>
    <message>
        <source>spirited</source>
        <translation>Refreshed</translation>
    </message>
    <message>
        <source>other advice</source>
        <translation>Other advice</translation>
    </message>
    <message>
        <source>combining data can not be deleted</source>
        <translation>A recording that is being combined cannot be deleted</translation>
    </message>
    <message>
        <source>The recordings could not be combined, nothing was changed</source>
        <translation>The recordings could not be combined, nothing was changed</translation>
    </message>
    <message>
        <source>The beats could not be saved, the NN-interval file is unchanged</source>
        <translation>The beats could not be saved, the NN-interval file is unchanged</translation>
    </message>
    <message>
        <source>Child accounts cannot be changed</source>
        <translation>Child accounts cannot be changed</translation>
    </message>
    <message>
        <source>Less200Word</source>
        <translation>At most 200 characters</translation>
    </message>
    <message>
        <source>Members will move to the default group</source>
        <translation>The members will move to the default group</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>addGroup</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>addUser</source>
        <translation>Add patient</translation>
    </message>
    <message>
        <source>confirmDelete</source>
        <translation type="vanished">Confirm deletion</translation>
    </message>
    <message>
        <source>contactWay</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>defaultGroup</source>
        <translation>Default group</translation>
    </message>
    <message>
        <source>deleteFailed</source>
        <translation>Deletion failed</translation>
    </message>
    <message>
        <source>deleteGroup</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>deleteUser</source>
        <translation>Delete patient</translation>
    </message>
    <message>
        <source>editUser</source>
        <translation>Edit patient</translation>
    </message>
    <message>
        <source>group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>groupExits</source>
        <translation>The group already exists</translation>
    </message>
    <message>
        <source>groupMoreThanLimits</source>
        <translation>The number of groups has reached its limit</translation>
    </message>
    <message>
        <source>groupName</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>groupNameEmpty</source>
        <translation>The group name cannot be empty</translation>
    </message>
    <message>
        <source>httpGetError</source>
        <translation>The network request failed</translation>
    </message>
    <message>
        <source>illegalInput</source>
        <translation>Invalid input</translation>
    </message>
    <message>
        <source>moveFailed</source>
        <translation>Move failed</translation>
    </message>
    <message>
        <source>moveUser</source>
        <translation>Move to</translation>
    </message>
    <message>
        <source>nation</source>
        <translation>Ethnicity</translation>
    </message>
    <message>
        <source>nextPage</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>noOfSeeADoctor</source>
        <translation>Visit number</translation>
    </message>
    <message>
        <source>patientDobEmpty</source>
        <translation>The date of birth cannot be empty</translation>
    </message>
    <message>
        <source>patientHeightEmpty</source>
        <translation>The height cannot be empty</translation>
    </message>
    <message>
        <source>patientNameEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>patientWeightEmpty</source>
        <translation>The weight cannot be empty</translation>
    </message>
    <message>
        <source>previousPage</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>requiredField</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>stringTooLeng</source>
        <translation>The text is too long</translation>
    </message>
    <message>
        <source>pleaseChooseGroup</source>
        <translation>Please choose a group</translation>
    </message>
    <message>
        <source>ApplicationCenterListGrouptNew</source>
        <translation>Patient group</translation>
    </message>
    <message>
        <source>80</source>
        <translation>80</translation>
    </message>
    <message>
        <source>1/8</source>
        <translation>1/8</translation>
    </message>
    <message>
        <source>Enter account</source>
        <translation>Enter an account</translation>
    </message>
    <message>
        <source>File not exist</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>Insufficient download permissions</source>
        <translation>Not allowed to download</translation>
    </message>
    <message>
        <source>Open file failed</source>
        <translation>Could not open the file</translation>
    </message>
    <message>
        <source>Please select download report</source>
        <translation>Please select the reports to download</translation>
    </message>
    <message>
        <source>ReportDownloaded</source>
        <translation>Report downloaded</translation>
    </message>
    <message>
        <source>all account</source>
        <translation>All accounts</translation>
    </message>
    <message>
        <source>downloadFailed</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>downloadReport</source>
        <translation>Download report</translation>
    </message>
    <message>
        <source>pleaseSelect</source>
        <translation>Please select</translation>
    </message>
    <message>
        <source>pleaseSelectCollectStartTime</source>
        <translation>Recording start date</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>upLoadFail</source>
        <translation>Upload failed</translation>
    </message>
    <message>
        <source>uploadOriginalData</source>
        <translation>Upload the original data</translation>
    </message>
    <message>
        <source>analyzing...</source>
        <translation>Analysing...</translation>
    </message>
    <message>
        <source>analyzeComplete</source>
        <translation>Analysis done</translation>
    </message>
    <message>
        <source>ReportComplete</source>
        <translation>Report ready</translation>
    </message>
    <message>
        <source>insufReliable</source>
        <translation>Low reliability</translation>
    </message>
    <message>
        <source>analyzeFail</source>
        <translation>Analysis failed</translation>
    </message>
    <message>
        <source>reportFail</source>
        <translation>Report failed</translation>
    </message>
    <message>
        <source>sleep</source>
        <translation>Sleep</translation>
    </message>
    <message>
        <source>breath</source>
        <translation>Breath</translation>
    </message>
    <message>
        <source>subHealth</source>
        <translation>Sub-health</translation>
    </message>
    <message>
        <source>HRV</source>
        <translation>HRV</translation>
    </message>
    <message>
        <source>yinYang</source>
        <translation>Yin-yang</translation>
    </message>
    <message>
        <source>uploadTime</source>
        <translation>Uploaded</translation>
    </message>
    <message>
        <source>startTimeOfCollecting</source>
        <translation>Recording start</translation>
    </message>
    <message>
        <source>endTimeOfCollecting</source>
        <translation>Recording end</translation>
    </message>
    <message>
        <source>startTimeOfAnalyzing</source>
        <translation>Analysis start</translation>
    </message>
    <message>
        <source>endTimeOfAnalyzing</source>
        <translation>Analysis end</translation>
    </message>
    <message>
        <source>duration</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>reportStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>reportType</source>
        <translation>Report kinds</translation>
    </message>
    <message>
        <source>alreadyDownloadReport</source>
        <translation>Downloaded reports</translation>
    </message>
    <message>
        <source>Get device infomation failure</source>
        <translation>Could not read the device information</translation>
    </message>
    <message>
        <source>Marvolt</source>
        <translation>Marvolt</translation>
    </message>
    <message>
        <source>Please extract data afer selecting device</source>
        <translation>Please select a device before extracting data</translation>
    </message>
    <message>
        <source>The instrument has no data</source>
        <translation>The recorder holds no data</translation>
    </message>
    <message>
        <source>are you sure to init the device?</source>
        <translation>Do you want to initialise the recorder?</translation>
    </message>
    <message>
        <source>clean device data success</source>
        <translation>The recorder&apos;s data has been cleared</translation>
    </message>
    <message>
        <source>current dir not exist</source>
        <translation>The folder does not exist</translation>
    </message>
    <message>
        <source>init device failure, please try later</source>
        <translation>Could not initialise the recorder, please try again later</translation>
    </message>
    <message>
        <source>select needed device to clean</source>
        <translation>Please select the recorder to clear</translation>
    </message>
    <message>
        <source>The amount of data on the recorder could not be read; please try again.</source>
        <translation type="vanished">The amount of data on the recorder could not be read; please try again.</translation>
    </message>
    <message>
        <source>The recorder is busy; try again when its current task has ended.</source>
        <translation>The recorder is busy; try again when its current task has ended.</translation>
    </message>
    <message>
        <source> still holds data that has not been extracted. Initialising will erase it. Continue?</source>
        <translation> still holds data that has not been extracted. Initialising will erase it. Continue?</translation>
    </message>
    <message>
        <source>The recordings could not all be saved, so the recorder was not erased. Please extract again.</source>
        <translation>The recordings could not all be saved, so the recorder was not erased. Please extract again.</translation>
    </message>
    <message>
        <source>dateOfBirth</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>combine data success</source>
        <translation>Merged</translation>
    </message>
    <message>
        <source>combined_data</source>
        <translation>Merged</translation>
    </message>
    <message>
        <source>combining data</source>
        <translation>Merging</translation>
    </message>
    <message>
        <source>extractFailure</source>
        <translation>Copy failed</translation>
    </message>
    <message>
        <source>extractionComplete</source>
        <translation>Extracted</translation>
    </message>
    <message>
        <source>uploadComplete</source>
        <translation>Uploaded</translation>
    </message>
    <message>
        <source>uploading</source>
        <translation>Uploading</translation>
    </message>
    <message>
        <source>deviceNo</source>
        <translation>Recorder</translation>
    </message>
    <message>
        <source>extractTime</source>
        <translation>Extracted</translation>
    </message>
    <message>
        <source>status</source>
        <translation>State</translation>
    </message>
    <message>
        <source>user</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>The recorder does not answer. Please unplug it, plug it in again and retry.</source>
        <translation>The recorder does not answer. Please unplug it, plug it in again and retry.</translation>
    </message>
    <message>
        <source>The NN-interval file is damaged, its beats cannot be shown</source>
        <translation>The NN-interval file is damaged, its beats cannot be shown</translation>
    </message>
    <message>
        <source>Confirm deletion: %1?</source>
        <translation>Confirm deletion: %1?</translation>
    </message>
    <message>
        <source>Confirm deletion: %1</source>
        <translation>Confirm deletion: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date that can be chosen. Type the date as yyyy-MM-dd.</source>
        <translation>&quot;%1&quot; is not a date that can be chosen. Type the date as yyyy-MM-dd.</translation>
    </message>
    <message>
        <source>captionColon</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>searchTotal</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>kindsChosen</source>
        <translation>%1 kinds chosen</translation>
    </message>
    <message>
        <source>There is not enough free disk space to copy the recorder&apos;s data: %1 MB are needed, %2 MB are free. Nothing was copied; please free some space or choose another data folder.</source>
        <translation>There is not enough free disk space to copy the recorder&apos;s data: %1 MB are needed, %2 MB are free. Nothing was copied; please free some space or choose another data folder.</translation>
    </message>
    <message>
        <source>The time could not be read from the service, so the recorder was not initialised and still holds its data. Please try again later.</source>
        <translation>The time could not be read from the service, so the recorder was not initialised and still holds its data. Please try again later.</translation>
    </message>
    <message>
        <source>The recordings were saved, but the recorder did not confirm its erase. Please initialise it before its next recording.</source>
        <translation>The recordings were saved, but the recorder did not confirm its erase. Please initialise it before its next recording.</translation>
    </message>
    <message>
        <source>The recorder was erased, but its clock could not be set. Please initialise it again before its next recording.</source>
        <translation>The recorder was erased, but its clock could not be set. Please initialise it again before its next recording.</translation>
    </message>
    <message>
        <source>These files of the deleted recordings could not be removed:</source>
        <translation>These files of the deleted recordings could not be removed:</translation>
    </message>
    <message>
        <source>%1 is in the future. The latest date that can be chosen is %2.</source>
        <translation>%1 is in the future. The latest date that can be chosen is %2.</translation>
    </message>
    <message>
        <source>%1 cannot be chosen. Choose a date from %2 to %3.</source>
        <translation>%1 cannot be chosen. Choose a date from %2 to %3.</translation>
    </message>
    <message>
        <source>Could not open %1</source>
        <translation>Could not open %1</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Folder: %1</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Open report</translation>
    </message>
    <message>
        <source>No report matches the chosen date or name.</source>
        <translation>No report matches the chosen date or name.</translation>
    </message>
    <message>
        <source>The name is too long: at most %1 characters.</source>
        <translation>The name is too long: at most %1 characters.</translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>正在迁移数据，请稍候</source>
        <translation>Moving the data, please wait</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
</context>
<context>
    <name>datetimeeditwidget</name>
    <message>
        <source>yyyy-MM-dd HH:mm:ss</source>
        <translation>yyyy-MM-dd HH:mm:ss</translation>
    </message>
</context>
</TS>
